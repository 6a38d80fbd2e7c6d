# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Read by cpack before it makes each package: the time written into both is
# the day of the CHANGELOG's first entry, unless the environment names one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
	set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ACCESS_CHECK_SOURCE_DATE_EPOCH}")
endif()
