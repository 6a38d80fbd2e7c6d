# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# cpack in the build folder makes a .deb and an .rpm that install the
# command, its manual, license and changelog under the product's prefix, and
# nothing else: neither package claims a folder above the prefix, and both
# carry the same stripped executable.

# A STRING, not a PATH: CMake would make a relative PATH given on the
# command line absolute, under the current directory, unasked.
access_check_derived_cache(ACCESS_CHECK_PACKAGE_PREFIX "${ACCESS_CHECK_PRODUCT_PREFIX}"
	"Where the packages install the command")
set(ACCESS_CHECK_PACKAGE_CONTACT
	"access-check maintainers <access-check@dastrel.invalid>"
	CACHE STRING "Maintainer of the .deb and packager of the .rpm")
set(ACCESS_CHECK_PACKAGE_RELEASE 1
	CACHE STRING "Package revision of the packages")
# The formats cpack makes, which the release and its checks follow.
set(ACCESS_CHECK_PACKAGE_FORMATS DEB RPM
	CACHE STRING "The package formats to make: DEB, RPM or both")

access_check_require_folder(ACCESS_CHECK_PACKAGE_PREFIX)
if(NOT ACCESS_CHECK_PACKAGE_FORMATS MATCHES "^(DEB|RPM|DEB;RPM|RPM;DEB)$")
	message(FATAL_ERROR "ACCESS_CHECK_PACKAGE_FORMATS is \"${ACCESS_CHECK_PACKAGE_FORMATS}\": "
		"it must be DEB, RPM or both, each once")
endif()
# The packages own the prefix and remove it with themselves: a folder right
# below /, such as /opt or /usr, is the system's.
if(ACCESS_CHECK_PACKAGE_PREFIX MATCHES "^/[^/]+$")
	message(FATAL_ERROR "ACCESS_CHECK_PACKAGE_PREFIX is \"${ACCESS_CHECK_PACKAGE_PREFIX}\": "
		"the packages would own it and remove it with themselves, so it must be "
		"a folder of the product's below one the system keeps, such as /opt/dastrel")
endif()

# The .rpm's %changelog is the CHANGELOG, whose first entry names the
# version and revision being packaged, and its day is the packages' time
# (SOURCE_DATE_EPOCH, unless the environment sets it), as a Debian
# changelog's is: the same tree makes the same packages, from git or not.
# cpack refuses to make packages that the first entry does not name.
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG" access_check_latest
	REGEX "^\\* " LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG")
if(NOT access_check_latest MATCHES "^\\* ([A-Z][a-z][a-z]) ([A-Z][a-z][a-z] [0-9][0-9]? [0-9][0-9][0-9][0-9]) ")
	message(FATAL_ERROR "CHANGELOG begins with \"${access_check_latest}\", "
		"not \"* Www Mmm DD YYYY name <address> - version-revision\"")
endif()
set(access_check_weekday "${CMAKE_MATCH_1}")
set(access_check_day "${CMAKE_MATCH_2}")
execute_process(COMMAND date -u -d "${access_check_day} 00:00 UTC" "+%s %a"
	RESULT_VARIABLE access_check_status OUTPUT_VARIABLE access_check_date
	ERROR_VARIABLE access_check_error OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT access_check_status EQUAL 0)
	message(FATAL_ERROR "CHANGELOG's first entry is dated \"${access_check_day}\": "
		"${access_check_error}")
endif()
separate_arguments(access_check_date UNIX_COMMAND "${access_check_date}")
list(GET access_check_date 0 CPACK_ACCESS_CHECK_SOURCE_DATE_EPOCH)
list(GET access_check_date 1 access_check_date_weekday)
# rpm refuses an entry whose weekday is not its date's.
if(NOT access_check_weekday STREQUAL access_check_date_weekday)
	message(FATAL_ERROR "CHANGELOG's first entry is dated \"${access_check_weekday} ${access_check_day}\", "
		"but ${access_check_day} is a ${access_check_date_weekday}")
endif()
set(CPACK_ACCESS_CHECK_CHANGELOG_STALE "")
if(NOT access_check_latest MATCHES " - ${PROJECT_VERSION}-${ACCESS_CHECK_PACKAGE_RELEASE}$")
	string(CONCAT access_check_stale "CHANGELOG begins with \"${access_check_latest}\", "
		"not an entry for ${PROJECT_VERSION}-${ACCESS_CHECK_PACKAGE_RELEASE}: "
		"add one, \"* Www Mmm DD YYYY name <address> - ${PROJECT_VERSION}-${ACCESS_CHECK_PACKAGE_RELEASE}\", "
		"above it")
	message(WARNING "${access_check_stale}")
	# CPack writes the value into CPackConfig.cmake between quotes as it
	# stands.
	string(REGEX REPLACE "([\\\"$])" "\\\\\\1" CPACK_ACCESS_CHECK_CHANGELOG_STALE
		"${access_check_stale}")
endif()
# Without the install rules the packages would hold nothing; with the
# sanitizers they would need the sanitizers' runtimes.  cpack sets
# CPACK_GENERATOR to each generator in turn.
set(CPACK_ACCESS_CHECK_INSTALL "${ACCESS_CHECK_INSTALL}")
set(CPACK_ACCESS_CHECK_SANITIZE "${ACCESS_CHECK_SANITIZE}")
set(CPACK_ACCESS_CHECK_FORMATS "${ACCESS_CHECK_PACKAGE_FORMATS}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack-time.cmake")

set(CPACK_GENERATOR "${ACCESS_CHECK_PACKAGE_FORMATS}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_PACKAGE_NAME access-check)
set(CPACK_PACKAGE_VENDOR Dastrel)
set(CPACK_PACKAGE_CONTACT "${ACCESS_CHECK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
	"test whether the real user may read, write or execute a file")
set(CPACK_PACKAGE_DESCRIPTION [[
access-check asks the kernel, with access(2), whether the real user who
runs it may read, write or execute a file, or whether the file exists, and
answers by its exit status alone, for scripts and programs that run with
borrowed privileges.  The manual is access-check(1).]])
set(CPACK_PACKAGING_INSTALL_PREFIX "${ACCESS_CHECK_PACKAGE_PREFIX}")
# The folders above the prefix, nearest first, are the system's: neither
# package may claim them.
set(folder "${ACCESS_CHECK_PACKAGE_PREFIX}")
cmake_path(GET folder PARENT_PATH folder)
while(NOT folder STREQUAL "/")
	list(APPEND CPACK_ACCESS_CHECK_ABOVE_PREFIX "${folder}")
	cmake_path(GET folder PARENT_PATH folder)
endwhile()
list(GET CPACK_ACCESS_CHECK_ABOVE_PREFIX 0 ACCESS_CHECK_PACKAGE_PARENT)
set(CPACK_STRIP_FILES ON)
# The command's search path names the product's library folder wherever it
# is installed, so the packages cannot be moved.
set(CPACK_PACKAGE_RELOCATABLE OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${ACCESS_CHECK_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# cpack lists every folder above the prefix in the .deb, and counts the
# folders' own sizes, which depend on the file system, in Installed-Size:
# deb-finish.cmake mends both; the preinst makes the folder above the
# prefix where it is missing.
configure_file(${CMAKE_CURRENT_LIST_DIR}/preinst.in preinst @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_BINARY_DIR}/preinst")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/deb-finish.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/staged-tree.cmake")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE "${ACCESS_CHECK_PACKAGE_RELEASE}")
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
# On Red Hat systems /opt is the filesystem package's.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION ${CPACK_ACCESS_CHECK_ABOVE_PREFIX})
set(CPACK_RPM_PACKAGE_SUMMARY
	"Test whether the real user may read, write or execute a file")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE BSD-2-Clause)
set(CPACK_RPM_PACKAGE_GROUP Applications/System)
set(CPACK_RPM_CHANGELOG_FILE "${PROJECT_SOURCE_DIR}/CHANGELOG")
set(CPACK_RPM_USER_FILELIST
	"%license ${ACCESS_CHECK_PACKAGE_PREFIX}/${CMAKE_INSTALL_DOCDIR}/LICENSE"
	"%doc ${ACCESS_CHECK_PACKAGE_PREFIX}/${CMAKE_INSTALL_DOCDIR}/CHANGELOG"
	"%doc ${ACCESS_CHECK_PACKAGE_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/access-check.1")
# rpmbuild's own strip and other post-install steps would make the .rpm's
# executable differ from the .deb's: cpack has stripped it already.  No
# build-id links under /usr/lib; and SOURCE_DATE_EPOCH's time and no host
# name, so that the same tree makes the same package.
set(CPACK_RPM_SPEC_MORE_DEFINE "\
%define packager ${ACCESS_CHECK_PACKAGE_CONTACT}
%define __spec_install_post %{nil}
%define __os_install_post %{nil}
%define debug_package %{nil}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")

include(CPack)
# The source release is packaging/release's tarball of the committed tree.
# cpack's would put the tree under the packages' prefix, build folders and
# all: without its configuration there is no package_source target.
file(REMOVE "${CPACK_SOURCE_OUTPUT_CONFIG_FILE}")
