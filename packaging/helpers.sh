# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# The small helpers that the packaging checks and CI share.
# Sourced; the one who sources them names itself in $me.
# shellcheck disable=SC2154

# fail MESSAGE...: says why on standard error, after $me, and exits 1.
fail() {
	echo "$me: $*" >&2 || true
	exit 1
}

# skip REASON...: says why a check is skipped, and exits 77, which CTest
# counts as skipped.
skip() {
	echo "$me: skipped: $*"
	exit 77
}

# quietly LOG COMMAND...: COMMAND with its output in LOG, which is shown
# where it fails.
quietly() {
	local log=$1
	shift
	"$@" >"$log" 2>&1 || { cat "$log" >&2 || true; fail "$*: failed"; }
}

# loader_entries FILE: what an ELF file tells the loader to load and where
# to look, a line each: NEEDED, RPATH and RUNPATH, as readelf names them.
loader_entries() {
	readelf -d -W "$1" | sed -n 's/^ *0x[0-9a-f]* (\(NEEDED\|RPATH\|RUNPATH\)) *\(.*\)$/\1 \2/p'
}

# cached BUILD ENTRY: the value of an entry of a build folder's cache.
cached() {
	sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# cpack_setting BUILD NAME: a setting of CPack's, CPACK_NAME, as configure
# wrote it in BUILD.
cpack_setting() {
	sed -n "s/^set(CPACK_$2 \"\\(.*\\)\")\$/\\1/p" "$1/CPackConfig.cmake" |
	    sed 's/\\\(.\)/\1/g'
}

# build_folder LOG: the build folder a configure whose output is in LOG
# wrote, as CMake says.
build_folder() {
	sed -n 's/^-- Build files have been written to: //p' "$1" | tail -n 1
}

# query_build_facts BUILD: asks CMake's file API, before BUILD is first
# configured, for the replies that build-facts.cmake reads.
query_build_facts() {
	mkdir -p "$1/.cmake/api/v1/query/client-access-check"
	touch "$1/.cmake/api/v1/query/client-access-check/codemodel-v2" \
	    "$1/.cmake/api/v1/query/client-access-check/toolchains-v1"
}

# tools_for WORD...: the tools of packaging/tools that a release described
# by the words (its formats, DEB or RPM, and "signed" where it signs) runs.
tools_for() {
	local tool when w
	while read -r tool when; do
		case $tool in '' | '#'*) continue ;; esac
		for w in $when; do
			[[ " $* " == *" $w "* ]] || continue 2
		done
		echo "$tool"
	done <"${BASH_SOURCE[0]%/*}/tools"
}
