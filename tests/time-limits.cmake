# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Every test of a build folder fails once it has run as long as the README
# says: those labelled packaging after 600 seconds, every other after 60.
# The limits are read from CTest's own listing of the tests.
#
#	cmake -D CTEST=ctest -D BUILD=folder -P tests/time-limits.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}" --show-only=json-v1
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
	set(limit 60)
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
message(STATUS "each of the ${count} tests fails after 60 s, or 600 s for those labelled packaging")
