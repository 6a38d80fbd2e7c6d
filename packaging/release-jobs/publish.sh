# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# The files, signed where a key is named, moved into DIR.
# The release sources this file; its main sets the variables the jobs share.
# shellcheck disable=SC2034,SC2154

# publish: the tarball's signature, SHA256SUMS and its own, and then every
# file moved into DIR, SHA256SUMS last.
publish() {
	local f
	[ -z "$key" ] || sign_file "$stage/$tarball"
	# The shell expands * before it makes SHA256SUMS.
	(cd "$stage" && sha256sum -- * >SHA256SUMS)
	[ -z "$key" ] || sign_file "$stage/SHA256SUMS"
	# A default ACL on the stage's folder would give them its mode.
	chmod 644 -- "$stage"/*
	# Every file is made: from here on no signal stops the release, which
	# moves them into DIR and leaves DIR and its folders.
	trap '' HUP INT TERM
	! holds_anything "$dest" ||
	    fail "$dest is no longer empty: another release was written into it"
	for f in "$stage"/*; do
		[ "$f" = "$stage/SHA256SUMS" ] || mv -- "$f" "$dest"
	done
	mv -- "$stage/SHA256SUMS" "$dest"
	rmdir -- "$stage"
	# What DIR holds, where standard output can take it.
	(cd "$dest" && ls -l) 2>/dev/null || true
}
