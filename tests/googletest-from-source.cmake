# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# GoogleTest for a cross build: the machine's libgtest is for the machine,
# so find_package(GTest) takes GoogleTest built with the build's compiler
# from Debian's sources, of the package googletest.  Given to configure as
#
#	-DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=tests/googletest-from-source.cmake

include(FetchContent)
FetchContent_Declare(GTest SOURCE_DIR /usr/src/googletest OVERRIDE_FIND_PACKAGE)
# Installing the command installs GoogleTest not beside it.
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the project")
