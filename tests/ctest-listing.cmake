# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Included by a check of the tests a build folder holds: sets listing to
# ctest's JSON listing of the tests of BUILD, made in the folder SCRATCH.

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
