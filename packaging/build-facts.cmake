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

# json(out file member...): the member of a reply file; length(out file
# member...): how many elements a member has, none where it is missing.
function(json out file)
	file(READ "${reply}/${file}" text)
	string(JSON value GET "${text}" ${ARGN})
	set(${out} "${value}" PARENT_SCOPE)
endfunction()
function(length out file)
	file(READ "${reply}/${file}" text)
	string(JSON value ERROR_VARIABLE missing LENGTH "${text}" ${ARGN})
	if(missing)
		set(value 0)
	endif()
	set(${out} "${value}" PARENT_SCOPE)
endfunction()

string(JSON generator GET "${index}" cmake generator name)
string(JSON codemodel GET "${index}" reply client-access-check codemodel-v2 jsonFile)
string(JSON toolchains GET "${index}" reply client-access-check toolchains-v1 jsonFile)

json(type "${codemodel}" configurations 0 name)
length(count "${codemodel}" configurations 0 targets)
set(target "")
foreach(i RANGE ${count})
	if(i LESS count)
		json(name "${codemodel}" configurations 0 targets ${i} name)
		if(name STREQUAL "access_check")
			json(target "${codemodel}" configurations 0 targets ${i} jsonFile)
		endif()
	endif()
endforeach()
if(target STREQUAL "")
	message(FATAL_ERROR "${BUILD} has no target access_check")
endif()

length(count "${toolchains}" toolchains)
foreach(i RANGE ${count})
	if(i LESS count)
		json(language "${toolchains}" toolchains ${i} language)
		if(language STREQUAL "CXX")
			json(compiler "${toolchains}" toolchains ${i} compiler path)
			json(id "${toolchains}" toolchains ${i} compiler id)
			json(version "${toolchains}" toolchains ${i} compiler version)
		endif()
	endif()
endforeach()

set(compile "")
length(count "${target}" compileGroups 0 defines)
foreach(i RANGE ${count})
	if(i LESS count)
		json(define "${target}" compileGroups 0 defines ${i} define)
		list(APPEND compile "-D${define}")
	endif()
endforeach()
length(count "${target}" compileGroups 0 compileCommandFragments)
foreach(i RANGE ${count})
	if(i LESS count)
		json(fragment "${target}" compileGroups 0 compileCommandFragments ${i} fragment)
		list(APPEND compile "${fragment}")
	endif()
endforeach()

set(flags "")
set(libraries "")
length(count "${target}" link commandFragments)
foreach(i RANGE ${count})
	if(i LESS count)
		json(fragment "${target}" link commandFragments ${i} fragment)
		json(role "${target}" link commandFragments ${i} role)
		if(fragment STREQUAL "")
		elseif(role STREQUAL "flags")
			list(APPEND flags "${fragment}")
		else()
			list(APPEND libraries "${fragment}")
		endif()
	endif()
endforeach()

list(JOIN compile " " compile)
list(JOIN flags " " flags)
list(JOIN libraries " " libraries)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "X-CMake-Generator: ${generator}
X-CMake-Build-Type: ${type}
X-Compiler: ${compiler} (${id} ${version})
X-Compile-Flags: ${compile}
X-Link-Flags: ${flags}
X-Link-Libraries: ${libraries}" COMMAND_ERROR_IS_FATAL ANY)
