# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# The packages, built from the unpacked tarball.
# The release sources this file; its main sets the variables the jobs share.
# shellcheck disable=SC2034,SC2154

# build: the packages, by the packaging notes' command, in the folder the
# probe configured, with a query for CMake's file API, which says how the
# command was built whatever the generator.  $built lists them where cpack
# made them, which is where they are signed and read: rpm takes a file's
# name as a pattern, and DIR's name may hold a quote.
build() {
	local format folder made_by_cpack
	build=$src/${build#"$probe"/}
	query_build_facts "$build"
	quietly "$work/log" cmake --workflow --preset packages
	capture folder cpack_setting "$build" PACKAGE_DIRECTORY
	for format in "${formats[@]}"; do
		case $format in
		DEB) made_by_cpack=("$folder/access-check_$release"_*.deb) ;;
		RPM) made_by_cpack=("$folder/access-check-$release".*.rpm) ;;
		esac
		[ ${#made_by_cpack[@]} -eq 1 ] && [ -f "${made_by_cpack[0]}" ] ||
		    fail "cpack made no $format package of $release"
		built+=("${made_by_cpack[0]}")
	done
}
