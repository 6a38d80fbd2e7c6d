# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Sourced by the packaging checks, each run by CTest from the tree's top.
set -euo pipefail
me=${me:-$(basename "$0")}
top_of_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=packaging/helpers.sh
. "$top_of_tree/packaging/helpers.sh"

# document_block FILE NAME: the block NAME of the document FILE, named from
# the tree's top, as typed.
document_block() {
	"$top_of_tree/tests/blocks" "$top_of_tree/$1" "$2"
}

need_tools() {
	local tool
	for tool; do
		command -v "$tool" >/dev/null || skip "$tool is not installed"
	done
}

# need_packaging_tools [TOOL...]: what a signed release of the formats the
# suite is configured with runs, and what the check itself uses.
read -ra formats <<<"${ACCESS_CHECK_PACKAGE_FORMATS:-DEB RPM}"
need_packaging_tools() {
	# shellcheck disable=SC2046
	need_tools $(tools_for "${formats[@]}" signed) "$@"
}

need_root() {
	[ "$(id -u)" -eq 0 ] || skip "needs root"
}

need_git_checkout() {
	git rev-parse --git-dir >/dev/null 2>&1 || skip "not in a git checkout"
}

# scratch: a scratch folder of the check's own, $work, with home/, tmp/ and
# logs/ in it, removed when the check ends; on the root's own file system,
# which an overlay of the root shows.
scratch() {
	work=$(mktemp -d "/var/tmp/access-check-$me.XXXXXX")
	# bash runs the trap in a child too that a signal ends before it
	# execs, as a check's signal to a release it has just started can:
	# only this shell removes the folder.
	# shellcheck disable=SC2064
	trap "[ \"\$BASHPID\" != $$ ] || rm -rf '$work'" EXIT
	mkdir "$work/home" "$work/tmp" "$work/logs"
}

# clone FROM TO: a clone that shares no file with FROM, so that changing
# its owners, modes or bytes leaves FROM as it was, its commit tagged for
# release.
clone() {
	git clone -q --no-hardlinks -- "$1" "$2"
	tag_release "$2"
}

# commit TREE MESSAGE: commits what the tree holds, and tags it as the
# release of its CHANGELOG's first entry.
commit() {
	git -C "$1" add -A
	git -C "$1" -c user.name=check -c user.email=check@dastrel.invalid \
	    commit -q -m "$2"
	tag_release "$1"
}

# tag_release TREE: TREE's commit tagged by the packaging notes' command,
# which names it for the CHANGELOG's first entry, as a release needs it;
# the tag of an earlier commit of that name is moved.  A tree with no
# CHANGELOG is no release's.
tag_release() {
	local block
	[ -f "$1/CHANGELOG" ] || return 0
	block=$(document_block packaging/README.md tag)
	git -C "$1" tag -l | while read -r t; do git -C "$1" tag -d "$t" >/dev/null; done
	(cd "$1" && GIT_COMMITTER_NAME=check GIT_COMMITTER_EMAIL=check@dastrel.invalid bash -c "$block") ||
	    fail "the notes' tag command failed in $1"
}

# copy_tree DEST: the tree as git sees it, changes that are not committed
# included, without what git ignores.
copy_tree() {
	mkdir -p "$1"
	git ls-files -z --cached --others --exclude-standard |
	    tar --null -T - -cf - | tar -xf - -C "$1"
}

# packages TREE [LOG]: the packages, by the packaging notes' command as
# they give it, in TREE; its output, in LOG, holds no warning, and
# build_folder LOG names the build folder.
packages() {
	local log=${2:-$1.log} command
	command=$(document_block packaging/README.md packages)
	(cd "$1" && bash -c "$command") >"$log" 2>&1 || { cat "$log"; fail "the packages of $1"; }
	! grep -E 'warning:|CMake Warning' "$log" || fail "the packages of $1 came with a warning"
}

# expect_same EXPECTED ACTUAL WHAT: two files, or two folders of files, are
# the same bytes; where they differ, diffoscope says how.
expect_same() {
	local differ f
	differ=$(diff -r -q -- "$1" "$2" 2>&1) && return 0
	echo "$differ"
	if command -v diffoscope >/dev/null; then
		if [ -d "$1" ]; then
			for f in $(cd "$1" && ls); do
				cmp -s "$1/$f" "$2/$f" 2>/dev/null || diffoscope --no-progress --text - "$1/$f" "$2/$f" | head -n 200 || true
			done
		else
			diffoscope --no-progress --text - "$1" "$2" | head -n 200 || true
		fi
	fi
	fail "$3"
}

# install_manifest BUILD PREFIX: the files cmake --install puts under
# PREFIX from the build folder, as its manifest lists them.
install_manifest() {
	local stage
	stage=$(mktemp -d)
	DESTDIR=$stage cmake --install "$1" --prefix "$2" >/dev/null
	sort "$1/install_manifest.txt" | sed "s|^$stage||"
	rm -rf "$stage"
}

# has_format BUILD FORMAT: the build folder makes packages of FORMAT.
has_format() {
	[[ ";$(cached "$1" ACCESS_CHECK_PACKAGE_FORMATS);" == *";$2;"* ]]
}

# expect_loader_entries BUILD EXECUTABLE...: what each executable tells
# the loader is libc alone and, as DT_RPATH, the search path BUILD was
# configured with, with no DT_RUNPATH, which the loader would search after
# LD_LIBRARY_PATH.
expect_loader_entries() {
	local rpath expected entries f
	rpath=$(cached "$1" ACCESS_CHECK_RPATH)
	shift
	expected="NEEDED Shared library: [libc.so.6]${rpath:+
RPATH Library rpath: [$rpath]}"
	for f; do
		entries=$(loader_entries "$f")
		[ "$entries" = "$expected" ] || fail "$f tells the loader:
$entries"
	done
}

# The version project() gives in TREE's CMakeLists.txt, and the one after
# it, its last number raised.
configured_version() {
	sed -n 's/^[[:space:]]*VERSION \([0-9][0-9.]*\)$/\1/p' "$1/CMakeLists.txt"
}
# The revision packages.cmake in TREE sets.
configured_revision() {
	sed -n 's/^set(ACCESS_CHECK_PACKAGE_RELEASE \([0-9][0-9]*\)$/\1/p' "$1/packaging/packages.cmake"
}
next_version() {
	local v
	v=$(configured_version "$1")
	echo "${v%.*}.$((${v##*.} + 1))"
}

# The day of the first entry of TREE's CHANGELOG, as "Mmm DD YYYY".
changelog_day() {
	sed -n '1s/^\* [A-Z][a-z]* \([A-Z][a-z]* [0-9]* [0-9]*\) .*/\1/p' "$1/CHANGELOG"
}

# add_changelog_entry TREE VERSION-REVISION: an entry for it atop TREE's
# CHANGELOG, dated today (UTC), as the packaging notes say.
add_changelog_entry() {
	{
		echo "* $(date -u '+%a %b %d %Y') The access-check authors <access-check@dastrel.invalid> - $2"
		echo "- A release to try $2."
		echo
		cat "$1/CHANGELOG"
	} >"$1/CHANGELOG.new"
	mv "$1/CHANGELOG.new" "$1/CHANGELOG"
}

# made_at PACKAGE: the packages' time, as rpm or dpkg-deb reads it.
made_at() {
	case $1 in
	*.rpm) rpm -qp --nosignature --queryformat '%{BUILDTIME}' "$1" ;;
	*) date -u -d "$(dpkg-deb --fsys-tarfile "$1" | tar -tvf - --full-time --utc |
	    awk 'NR == 1 { print $4, $5 }') UTC" +%s ;;
	esac
}

# read_buildinfo FILE: each field of a .buildinfo as "NAME<tab>VALUE", a
# line for each line of a multiline field's value, as python3-debian's
# deb822 parser reads it (for Debian's python3); it fails on a file of
# more or fewer than one paragraph, or one that lacks a field
# deb-buildinfo(5) requires: Binary too, as packages were built.
read_buildinfo() {
	/usr/bin/python3 - "$1" <<'PY' || fail "$1: not one deb822 paragraph with deb-buildinfo(5)'s fields"
import sys
from debian import deb822
with open(sys.argv[1]) as f:
    paragraphs = list(deb822.Deb822.iter_paragraphs(f))
if len(paragraphs) != 1:
    sys.exit(f"{sys.argv[1]}: {len(paragraphs)} paragraphs")
fields = paragraphs[0]
required = ["Format", "Source", "Binary", "Architecture", "Version", "Checksums-Md5",
            "Checksums-Sha1", "Checksums-Sha256", "Build-Architecture", "Installed-Build-Depends"]
missing = [name for name in required if not fields.get(name, "").strip()]
if missing or fields["Format"] != "1.0":
    sys.exit(f"{sys.argv[1]}: no {' '.join(missing)}, format {fields.get('Format')}")
for name, value in fields.items():
    for line in value.strip("\n").split("\n"):
        print(f"{name}\t{line.strip()}")
PY
}

# traced_programs TRACE COMPILER: each program a release traced by
# strace -f ran, by the path it was run by, a line each: "compiler PATH"
# where a process of the compiler's ran it, and "release PATH" where
# another did.
traced_programs() {
	/usr/bin/python3 - "$@" <<'PY' | sort -u
import os, re, sys
parent, ran, pending = {}, {}, {}
for line in open(sys.argv[1]):
    pid, _, call = line.strip().partition(" ")
    call = call.strip()
    m = re.match(r'(?:<\.\.\. )?(clone3?|fork|vfork)\b.*= (\d+)$', call)
    if m:
        parent[m.group(2)] = pid
        continue
    m = re.match(r'execve\("((?:[^"\\]|\\.)*)"', call)
    if m:
        pending[pid] = m.group(1)
    if (call.startswith("execve(") or call.startswith("<... execve resumed>")) and call.endswith("= 0"):
        ran.setdefault(pid, []).append(pending.pop(pid))
compiler = os.path.realpath(sys.argv[2])
def compilers(pid):
    while pid in parent:
        pid = parent[pid]
        if any(os.path.realpath(p) == compiler for p in ran.get(pid, [])):
            return True
    return False
for pid, programs in ran.items():
    for p in programs:
        print("compiler" if compilers(pid) else "release", p)
PY
}

# package_holding PATH: the Debian package that holds PATH, by one of the
# names a merged /usr gives it; not a diversion's.
package_holding() {
	local real name holder
	real=$(readlink -f -- "$1")
	# dpkg -S of a diverted name, as Debian 13's merged /usr has, names
	# only the diversion, and succeeds.
	for name in "$1" "$real" "${real#/usr}"; do
		holder=$(dpkg -S "$name" 2>/dev/null | grep -v '^diversion by ' | sed -n '1s/: .*//p' || true)
		[ -z "$holder" ] || { echo "$holder"; return 0; }
	done
}

# The environment the release pins, each NAME=VALUE a word of $pinned;
# its own PATH, in which it looks for its tools, is $release_path.
# shellcheck disable=SC2034
mapfile -t pinned < <(grep -E '^[A-Z_]+=' "$top_of_tree/packaging/environment")
# shellcheck disable=SC2034
release_path=$(sed -n 's/^PATH=//p' "$top_of_tree/packaging/environment")

# The oldest glibc a .deb installs on, by its dependency on libc6 alone.
deb_glibc() {
	dpkg-deb --field "$1" Depends | sed -n 's/^libc6 (>= \([0-9.]*\))$/\1/p'
}

# packages_of BUILD: the folder in which cpack made the packages of the
# build folder BUILD, where it stands now.
packages_of() {
	echo "$1/$(basename "$(cpack_setting "$1" PACKAGE_DIRECTORY)")"
}

# The shared fixture: what packaging.fixture made for the checks that
# need a release, in the folder CTest names.
fixture=${ACCESS_CHECK_FIXTURE:-}
# shellcheck disable=SC2034
plain=$fixture/release signed=$fixture/release-signed notes=$fixture/notes
need_fixture() {
	[ -n "$fixture" ] && [ -e "$fixture/ready" ] ||
	    fail "no release fixture: run the check through ctest, which makes it first"
	export GNUPGHOME
	GNUPGHOME=$(readlink -f "$fixture/gnupg")
}

# release WORK [VAR=value...] TREE DIR: packaging/release of TREE into DIR,
# with HOME and TMPDIR the folders home/ and tmp/ of the scratch folder
# WORK, and whatever is given.
release() {
	local scratch=$1 env=()
	shift
	while [[ $1 == *=* ]]; do env+=("$1"); shift; done
	(exec env HOME="$scratch/home" TMPDIR="$scratch/tmp" "${env[@]}" \
	    "$1/packaging/release" "$2")
}
# same_release WORK EXPECTED [VAR=value...] TREE DIR: a release of TREE
# into DIR, as release runs it, is the release EXPECTED, byte for byte.
same_release() {
	local scratch=$1 expected=$2 dir=${*: -1}
	shift 2
	release "$scratch" "$@" >"$scratch/logs/same" 2>&1 ||
	    { cat "$scratch/logs/same"; fail "the release failed: $*"; }
	expect_same "$expected" "$dir" "the release differs: $*"
}
# What a folder holds, and whether it is there, beside it too.
folder_state() {
	ls -A "$1" 2>&1 || true
	ls -A "$(dirname "$1")" 2>&1 || true
}
# expect_refused WORK WHY [VAR=value...] TREE DIR: the release fails,
# saying WHY in a line that begins release:, before it builds and with no
# complaint of bash's own, and leaves DIR and its folder as they were and
# WORK/tmp empty; its output is in WORK/logs/refused.
expect_refused() {
	local scratch=$1 why=$2 dir=${*: -1} status=0 before log=$1/logs/refused
	shift 2
	before=$(folder_state "$dir")
	# The programs it runs, which show whether the build began.
	strace -f --seccomp-bpf -qq -e trace=execve -e signal=none -s 512 -o "$log.trace" \
	    bash -c "$(declare -f release); release \"\$@\"" - "$scratch" "$@" >"$log" 2>&1 || status=$?
	[ "$status" -ne 0 ] || fail "a release succeeded where it should refuse: $why"
	# CMake wraps its messages.
	tr -s '\n ' ' ' <"$log" | grep -F -- "$why" >/dev/null || { cat "$log"; fail "the release did not say: $why"; }
	[ "$(grep -c '^release: ' "$log")" -eq 1 ] ||
	    { cat "$log"; fail "the release did not say why in one release: line: $why"; }
	[ "$(folder_state "$dir")" = "$before" ] ||
	    fail "$dir, after: $why: $(diff <(echo "$before") <(folder_state "$dir"))"
	[ -z "$(ls -A "$scratch/tmp")" ] || fail "TMPDIR holds $(ls -A "$scratch/tmp") after: $why"
	# The build compiles the command's source into its object file;
	# configure compiles only CMake's probes.
	! grep -F 'access-check.cc.o"' "$log.trace" >/dev/null ||
	    fail "the release built before it refused: $why"
	# bash's own complaints, an unbound variable say, name the script.
	! grep -E '(packaging/release|\.sh): line [0-9]+: |^Traceback ' "$log" ||
	    fail "the release failed in its own code where it refused: $why"
	echo "refused: $(grep -F -m 1 -- "$why" "$log" || echo "$why")"
}
