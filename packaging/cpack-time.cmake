# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Read by cpack before it builds and makes each package: no packages of a
# tree configured without its install rules or that the CHANGELOG's first
# entry does not name, and the time written into them is that entry's day,
# unless the environment names one.
if(NOT CPACK_ACCESS_CHECK_INSTALL)
	message(FATAL_ERROR "configured with ACCESS_CHECK_INSTALL=OFF, "
		"the packages would hold nothing: configure with it ON")
endif()
if(CPACK_ACCESS_CHECK_CHANGELOG_STALE)
	message(FATAL_ERROR "${CPACK_ACCESS_CHECK_CHANGELOG_STALE}")
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
	set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ACCESS_CHECK_SOURCE_DATE_EPOCH}")
endif()
