# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Every test of a build folder fails once it has run as long as the README
# says: those labelled packaging after 600 seconds, every other after
# LIMIT, the seconds the build was configured with (60 unless told).  The
# limits are read from CTest's own listing of the tests.
#
#	cmake -D CTEST=ctest -D BUILD=folder -D SCRATCH=folder -D LIMIT=seconds -P tests/time-limits.cmake

cmake_minimum_required(VERSION 3.25)

# ctest writes Testing/Temporary/LastTest.log in the folder it lists, even
# when it only lists.  It lists a copy of the build's test files in SCRATCH,
# so the log of the run this check is part of stays whole.
function(copy_tests from to)
	file(MAKE_DIRECTORY "${to}")
	file(COPY_FILE "${from}/CTestTestfile.cmake" "${to}/CTestTestfile.cmake")
	file(STRINGS "${from}/CTestTestfile.cmake" subdirs REGEX "^subdirs\\(\"[^\"]+\"\\)$")
	foreach(line IN LISTS subdirs)
		string(REGEX REPLACE "^subdirs\\(\"(.+)\"\\)$" "\\1" sub "${line}")
		if(NOT IS_ABSOLUTE "${sub}")
			copy_tests("${from}/${sub}" "${to}/${sub}")
		endif()
	endforeach()
endfunction()
file(REMOVE_RECURSE "${SCRATCH}")
copy_tests("${BUILD}" "${SCRATCH}")

execute_process(COMMAND "${CTEST}" --test-dir "${SCRATCH}" --show-only=json-v1
	OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "ctest --show-only=json-v1 failed: ${status}")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count EQUAL 0)
	message(FATAL_ERROR "ctest lists no tests in ${BUILD}")
endif()
math(EXPR last "${count} - 1")
set(wrong "")
foreach(i RANGE ${last})
	string(JSON test GET "${listing}" tests ${i})
	string(JSON name GET "${test}" name)
	string(JSON properties LENGTH "${test}" properties)
	set(timeout "none")
	set(limit ${LIMIT})
	math(EXPR final "${properties} - 1")
	foreach(j RANGE ${final})
		string(JSON property GET "${test}" properties ${j})
		string(JSON key GET "${property}" name)
		if(key STREQUAL "TIMEOUT")
			string(JSON timeout GET "${property}" value)
		elseif(key STREQUAL "LABELS")
			string(JSON labels LENGTH "${property}" value)
			math(EXPR labels "${labels} - 1")
			foreach(k RANGE ${labels})
				string(JSON label GET "${property}" value ${k})
				if(label STREQUAL "packaging")
					set(limit 600)
				endif()
			endforeach()
		endif()
	endforeach()
	if(NOT timeout MATCHES "^[0-9.]+$" OR NOT timeout EQUAL limit)
		string(APPEND wrong "\n  ${name}: ${timeout}, not ${limit}")
	endif()
endforeach()
if(wrong)
	message(FATAL_ERROR "these tests fail after another time than the README says:${wrong}")
endif()
message(STATUS "each of the ${count} tests fails after ${LIMIT} s, or 600 s for those labelled packaging")
