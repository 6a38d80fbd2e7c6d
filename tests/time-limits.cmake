# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# The README gives the limits that tests/CMakeLists.txt sets, DEFAULT_LIMIT
# and PACKAGING_LIMIT seconds, and every test of a build folder fails once
# it has run as long as it was configured to: those labelled packaging
# after PACKAGING_LIMIT, every other after LIMIT, which is DEFAULT_LIMIT
# unless the build raised it.  The tests' limits are read from CTest's own
# listing.
#
#	cmake -D CTEST=ctest -D BUILD=folder -D SCRATCH=folder -D README=README.md
#	    -D LIMIT=seconds -D DEFAULT_LIMIT=seconds -D PACKAGING_LIMIT=seconds
#	    [-D ALTER=from|to] -P tests/time-limits.cmake

cmake_minimum_required(VERSION 3.25)

# Each sentence once, as the README words it across its line breaks.
file(READ "${README}" readme)
string(REGEX REPLACE "[ \t\n]+" " " readme "${readme}")
# ALTER, FROM|TO, changes the README's words before they are read: the
# check's own tests give it the faults it must find.
if(DEFINED ALTER)
	string(REPLACE "|" ";" alter "${ALTER}")
	list(GET alter 0 from)
	list(GET alter 1 to)
	string(FIND "${readme}" "${from}" at)
	if(at EQUAL -1)
		message(FATAL_ERROR "${README} does not say \"${from}\"")
	endif()
	string(REPLACE "${from}" "${to}" readme "${readme}")
endif()
foreach(rule IN ITEMS "A test of the suite fails once it has run for ([0-9]+) seconds\\.;${DEFAULT_LIMIT}"
		"They share one release, which the first of them makes, and each fails once it has run for ([0-9]+) seconds\\.;${PACKAGING_LIMIT}")
	list(GET rule 0 sentence)
	list(GET rule 1 limit)
	string(REGEX MATCHALL "${sentence}" found "${readme}")
	list(LENGTH found count)
	if(NOT count EQUAL 1)
		message(FATAL_ERROR "${README} says \"${sentence}\" ${count} times, not once")
	endif()
	if(NOT CMAKE_MATCH_1 EQUAL limit)
		message(FATAL_ERROR "${README} gives ${CMAKE_MATCH_1} s where the tests' limit is ${limit} s: \"${found}\"")
	endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/ctest-listing.cmake")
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
					set(limit ${PACKAGING_LIMIT})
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
message(STATUS "each of the ${count} tests fails after ${LIMIT} s, or ${PACKAGING_LIMIT} s for those labelled packaging, as the README says")
