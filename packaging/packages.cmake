# SPDX-License-Identifier: BSD-2-Clause
# cpack in the build folder makes a .deb and an .rpm that install the command
# and its manual under the product's prefix, and nothing else.

set(ACCESS_CHECK_PACKAGE_PREFIX /opt/dastrel
	CACHE PATH "Where the .deb and .rpm install the command")
set(ACCESS_CHECK_PACKAGE_CONTACT
	"access-check maintainers <access-check@dastrel.invalid>"
	CACHE STRING "Maintainer named in the .deb and .rpm")

set(CPACK_GENERATOR DEB RPM)
set(CPACK_PACKAGE_NAME access-check)
set(CPACK_PACKAGE_VENDOR Dastrel)
set(CPACK_PACKAGE_CONTACT "${ACCESS_CHECK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
	"test whether the real user may read, write or execute a file")
set(CPACK_PACKAGE_DESCRIPTION [[
access-check asks the kernel, with access(2), whether the user who runs it
may read, write or execute a file, or whether the file exists, and answers
by its exit status alone: 0 for yes, 255 for no, 1 for a malformed command
line.  The real user and group IDs decide, not the effective ones.]])
set(CPACK_PACKAGING_INSTALL_PREFIX "${ACCESS_CHECK_PACKAGE_PREFIX}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# No build-id links under /usr/lib; and with SOURCE_DATE_EPOCH set, its time
# and no host name, so that the same commit makes the same package.
set(CPACK_RPM_SPEC_MORE_DEFINE [[
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1]])

include(CPack)
