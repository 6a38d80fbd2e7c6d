# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# access-check_VERSION-REVISION_ARCH.buildinfo: which system, tools and
# flags made the release.
# The release sources this file; its main sets the variables the jobs share.
# shellcheck disable=SC2034,SC2154

# describe_build: the .buildinfo, as dpkg-genbuildinfo writes it for a
# Debian source package whose build needs the tools the release runs, with
# the tarball and the packages as its files.  Its Build-Date, the clock's,
# is left out, so that the same commit on the same system gives the same
# file; what the file API says of the build, and the commit, are fields of
# the project's own.
describe_build() {
	local info=$work/buildinfo f depends_line day architecture buildinfo
	mkdir -p "$info/debian"
	capture depends_line joined "${depends[@]}"
	cat >"$info/debian/control" <<CONTROL
Source: access-check
Build-Depends: $depends_line

Package: access-check
Architecture: any
CONTROL
	capture day date -d "@$epoch" -R
	cat >"$info/debian/changelog" <<CHANGELOG
access-check ($release) unstable; urgency=medium

  * $name

 -- $contact  $day
CHANGELOG
	for f in "$tarball" "${packages[@]}"; do
		case $f in
		*.deb) echo "$f utils optional" ;;
		*) echo "$f byhand -" ;;
		esac
	done >"$info/debian/files"
	capture architecture dpkg --print-architecture
	buildinfo=access-check_${release}_$architecture.buildinfo
	# It reads the files through a link in the scratch folder: an option
	# of its own cannot hold a newline, which DIR's name may.  A warning
	# says the source package made up for it is not well formed.
	ln -s -- "$stage" "$work/files"
	(cd "$info" && dpkg-genbuildinfo --build=binary -u"$work/files" -O 9<&-) >"$work/genbuildinfo" 2>"$work/log" &&
	    [ ! -s "$work/log" ] ||
	    { cat "$work/log" >&2 || true; fail "dpkg-genbuildinfo failed or warned"; }
	# With no .deb among the packages, dpkg-genbuildinfo names no binary
	# package and no architecture, which the format requires: the .rpm's.
	if ! grep -q '^Architecture: ' "$work/genbuildinfo"; then
		sed -i "s/^Source: .*/&\nBinary: access-check\nArchitecture: $architecture/" "$work/genbuildinfo"
	fi
	{
		grep -v '^Build-Date: ' "$work/genbuildinfo"
		echo "X-Git-Commit: $rev"
		cmake -D BUILD="$build" -P packaging/build-facts.cmake 9<&-
	} >"$stage/$buildinfo"
}

# joined WORD...: the words, each once, sorted, joined by ", ".
joined() {
	printf '%s\n' "$@" | sort -u | paste -sd , | sed 's/,/, /g'
}
