# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Read by cpack before it builds and makes each package: no packages of a
# tree configured without its install rules or with the sanitizers, or that
# the CHANGELOG's first entry does not name, and none where rpmbuild would
# fail; the time written into them is that entry's day, unless the
# environment names one.
if(NOT CPACK_ACCESS_CHECK_INSTALL)
	message(FATAL_ERROR "configured with ACCESS_CHECK_INSTALL=OFF, "
		"the packages would hold nothing: configure with it ON")
endif()
if(CPACK_ACCESS_CHECK_SANITIZE)
	message(FATAL_ERROR "configured with ACCESS_CHECK_SANITIZE=ON, "
		"the packaged command would need the sanitizers' runtimes, which are for the tests alone: "
		"package a build folder configured with it OFF")
endif()
# cpack makes the .rpm in a folder below the packages' folder, and rpmbuild
# takes white space in that folder's path as a break between words.  The
# first package's turn refuses, before any package is made.
list(FIND CPACK_ACCESS_CHECK_FORMATS RPM access_check_rpm)
if(CPACK_PACKAGE_DIRECTORY MATCHES "[ \t\n]"
		AND (CPACK_GENERATOR STREQUAL "RPM" OR access_check_rpm GREATER -1))
	message(FATAL_ERROR "the packages' folder holds white space in its path, "
		"which rpmbuild cannot work in: give cpack another with -B FOLDER, "
		"or configure with -DACCESS_CHECK_PACKAGE_FORMATS=DEB")
endif()
if(CPACK_ACCESS_CHECK_CHANGELOG_STALE)
	message(FATAL_ERROR "${CPACK_ACCESS_CHECK_CHANGELOG_STALE}")
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
	set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ACCESS_CHECK_SOURCE_DATE_EPOCH}")
endif()
