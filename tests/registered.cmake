# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Every executable file that git tracks below tests/ is the command of a
# test of the build folder, as CTest lists them, but for the helpers that
# the checks run themselves.
#
#	cmake -D CTEST=ctest -D GIT=git -D SOURCE=folder -D BUILD=folder
#	    -D SCRATCH=folder -P tests/registered.cmake

cmake_minimum_required(VERSION 3.25)

set(helpers tests/blocks)
include("${CMAKE_CURRENT_LIST_DIR}/ctest-listing.cmake")
string(JSON count LENGTH "${listing}" tests)
set(commands "")
if(count GREATER 0)
	math(EXPR last "${count} - 1")
	foreach(i RANGE ${last})
		string(JSON command ERROR_VARIABLE none GET "${listing}" tests ${i} command 0)
		if(NOT none)
			list(APPEND commands "${command}")
		endif()
	endforeach()
endif()

# The tree's own names are plain: git quotes none of them.
execute_process(COMMAND "${GIT}" -C "${SOURCE}" ls-files -s -- tests
	OUTPUT_VARIABLE files RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "git ls-files failed: ${status}")
endif()
string(REPLACE "\n" ";" files "${files}")
set(missing "")
set(scripts 0)
foreach(entry IN LISTS files)
	if(NOT entry MATCHES "^100755 [0-9a-f]+ [0-9]+\t(.+)$")
		continue()
	endif()
	set(path "${CMAKE_MATCH_1}")
	math(EXPR scripts "${scripts} + 1")
	if(NOT path IN_LIST helpers AND NOT "${SOURCE}/${path}" IN_LIST commands)
		string(APPEND missing "\n  ${path}")
	endif()
endforeach()
if(missing)
	message(FATAL_ERROR "these checks are run by no test:${missing}")
endif()
message(STATUS "each of the ${scripts} executables of tests/ is a test's command, or a helper of theirs")
