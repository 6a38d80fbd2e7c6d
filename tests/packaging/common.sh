# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Sourced by the packaging checks, each run by CTest from the tree's top
# with the test suite's executable as its argument.
set -euo pipefail
check=$(basename "$0")
tests=$1

fail() {
	echo "$check: $*" >&2
	exit 1
}

# CTest counts a check that exits 77 as skipped; the reason is in its log.
skip() {
	echo "$check: skipped: $*"
	exit 77
}

need_tools() {
	local tool
	for tool; do
		command -v "$tool" >/dev/null || skip "$tool is not installed"
	done
}

# What cpack needs for the two packages, which packaging/debian-packages
# installs, and then what the check itself uses.
need_packaging_tools() {
	need_tools dpkg-deb dpkg-shlibdeps file rpmbuild "$@"
}

need_root() {
	[ "$(id -u)" -eq 0 ] || skip "needs root"
}

need_git_checkout() {
	git rev-parse --git-dir >/dev/null 2>&1 || skip "not in a git checkout"
}

# copy_tree DEST: the tree as git sees it, changes that are not committed
# included, without what git ignores.
copy_tree() {
	mkdir -p "$1"
	git ls-files -z --cached --others --exclude-standard |
	    tar --null -T - -cf - | tar -xf - -C "$1"
}

# packages TREE [LOG]: the .deb and the .rpm, by the packaging notes'
# command, in TREE/build-packages/packages.
packages() {
	(cd "$1" && cmake --workflow --preset packages) >"${2:-$1.log}" 2>&1 ||
	    { cat "${2:-$1.log}"; fail "the packages of $1"; }
}

# expect_loader_entries BUILD EXECUTABLE...: libc alone and the search
# path BUILD was configured with, by the suite's own expectation.
expect_loader_entries() {
	local rpath out
	rpath=$(sed -n 's/^ACCESS_CHECK_RPATH:STRING=//p' "$1/CMakeCache.txt")
	shift
	out=$(ACCESS_CHECK_EXAMINE=$(IFS=:; echo "$*") ACCESS_CHECK_EXAMINE_RPATH=$rpath \
	    "$tests" --gtest_filter='Examined.*' 2>&1) || { echo "$out"; fail "the loader entries of $*"; }
	grep -q '^\[  PASSED  \] 1 test' <<<"$out" || { echo "$out"; fail "examined nothing"; }
}

# The release checks' own: $work is the check's scratch folder, with home/,
# tmp/ and logs/ in it.
# release [VAR=value...] TREE DIR: packaging/release of TREE into DIR, with
# a HOME and TMPDIR of the check's own and whatever is given.
release() {
	local env=()
	while [[ $1 == *=* ]]; do env+=("$1"); shift; done
	(exec env HOME="$work/home" TMPDIR="$work/tmp" "${env[@]}" \
	    "$1/packaging/release" "$2")
}
# What a folder holds, and whether it is there, beside it too.
folder_state() {
	ls -A "$1" 2>&1
	ls -A "$(dirname "$1")"
}
# expect_refused WHY [VAR=value...] TREE DIR: the release fails, saying
# WHY, and leaves DIR and its folder as they were and TMPDIR empty.
expect_refused() {
	local why=$1 dir=${*: -1} status=0 before
	shift
	before=$(folder_state "$dir")
	release "$@" >"$work/logs/refused" 2>&1 || status=$?
	[ "$status" -ne 0 ] || fail "a release succeeded where it should refuse: $why"
	grep -qF -- "$why" "$work/logs/refused" || { cat "$work/logs/refused"; fail "the release did not say: $why"; }
	[ "$(folder_state "$dir")" = "$before" ] ||
	    fail "$dir, after: $why: $(diff <(echo "$before") <(folder_state "$dir"))"
	[ -z "$(ls -A "$work/tmp")" ] || fail "TMPDIR holds $(ls -A "$work/tmp") after: $why"
	! grep -q 'Building CXX\|Generating dependency list' "$work/logs/refused" ||
	    fail "the release built before it refused: $why"
	echo "refused: $(grep -F -m 1 -- "$why" "$work/logs/refused")"
}
