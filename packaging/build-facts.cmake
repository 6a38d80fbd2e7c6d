# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# How a build folder builds the command, from what CMake's file API wrote
# there for any generator, as fields of a Debian control file:
#
#	cmake -D BUILD=build-folder -P packaging/build-facts.cmake
#
# The folder must have been configured after its query was made, with
#
#	mkdir -p BUILD/.cmake/api/v1/query/client-access-check &&
#	    touch BUILD/.cmake/api/v1/query/client-access-check/codemodel-v2 \
#	    BUILD/.cmake/api/v1/query/client-access-check/toolchains-v1
#
# X-Compile-Flags is the compiler's command line for the source but for the
# files it names, X-Link-Flags what comes before the object and
# X-Link-Libraries what comes after it.

cmake_minimum_required(VERSION 3.25)

set(reply "${BUILD}/.cmake/api/v1/reply")
file(GLOB indexes "${reply}/index-*.json")
if(NOT indexes)
	message(FATAL_ERROR "${BUILD} holds no reply of CMake's file API: "
		"make its query, then configure it")
endif()
# The newest index names the newest replies.
list(SORT indexes)
list(POP_BACK indexes index)
file(READ "${index}" index)

# json(out file member...): the member of a reply file; each(out file key
# member...): the key of each element of the array that member is, in
# order, none where it is missing.
function(json out file)
	file(READ "${reply}/${file}" text)
	string(JSON value GET "${text}" ${ARGN})
	set(${out} "${value}" PARENT_SCOPE)
endfunction()
function(each out file key)
	file(READ "${reply}/${file}" text)
	string(JSON count ERROR_VARIABLE missing LENGTH "${text}" ${ARGN})
	set(values "")
	if(NOT missing AND count GREATER 0)
		math(EXPR last "${count} - 1")
		foreach(i RANGE ${last})
			string(JSON value GET "${text}" ${ARGN} ${i} ${key})
			list(APPEND values "${value}")
		endforeach()
	endif()
	set(${out} "${values}" PARENT_SCOPE)
endfunction()

string(JSON generator GET "${index}" cmake generator name)
string(JSON codemodel GET "${index}" reply client-access-check codemodel-v2 jsonFile)
string(JSON toolchains GET "${index}" reply client-access-check toolchains-v1 jsonFile)

json(type "${codemodel}" configurations 0 name)
each(names "${codemodel}" name configurations 0 targets)
each(files "${codemodel}" jsonFile configurations 0 targets)
list(FIND names access_check i)
if(i LESS 0)
	message(FATAL_ERROR "${BUILD} has no target access_check")
endif()
list(GET files ${i} target)

each(languages "${toolchains}" language toolchains)
list(FIND languages CXX i)
json(compiler "${toolchains}" toolchains ${i} compiler path)
json(id "${toolchains}" toolchains ${i} compiler id)
json(version "${toolchains}" toolchains ${i} compiler version)

each(defines "${target}" define compileGroups 0 defines)
list(TRANSFORM defines PREPEND -D)
each(fragments "${target}" fragment compileGroups 0 compileCommandFragments)
list(JOIN defines " " compile)
list(JOIN fragments " " fragments)
string(STRIP "${compile} ${fragments}" compile)

# What comes before the object, and what after it; a fragment may be empty.
each(roles "${target}" role link commandFragments)
set(flags "")
set(libraries "")
set(i 0)
foreach(role IN LISTS roles)
	json(fragment "${target}" link commandFragments ${i} fragment)
	math(EXPR i "${i} + 1")
	if(fragment STREQUAL "")
	elseif(role STREQUAL "flags")
		string(APPEND flags " ${fragment}")
	else()
		string(APPEND libraries " ${fragment}")
	endif()
endforeach()
string(STRIP "${flags}" flags)
string(STRIP "${libraries}" libraries)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "X-CMake-Generator: ${generator}
X-CMake-Build-Type: ${type}
X-Compiler: ${compiler} (${id} ${version})
X-Compile-Flags: ${compile}
X-Link-Flags: ${flags}
X-Link-Libraries: ${libraries}" COMMAND_ERROR_IS_FATAL ANY)
