# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# The commit's tree, archived as git holds it.
# The release sources this file; its main sets the variables the jobs share.
# shellcheck disable=SC2034,SC2154

# clone_commit: a bare clone of the tree's repository, which has none of
# the repository's own settings, with every attribute turned off: neither
# line ends nor ident nor the commit's export rules change what goes out.
clone_commit() {
	quietly "$work/log" git clone --bare --no-local --template= -- "$top" "$work/repo.git"
	mkdir "$work/repo.git/info"
	echo '* -text -eol -crlf -ident -filter -working-tree-encoding -export-ignore -export-subst' \
	    >"$work/repo.git/info/attributes"
}

# archive_tree TOP: the commit's tree as a tar stream, under TOP/.
archive_tree() {
	git -C "$work/repo.git" -c tar.umask=0022 archive --format=tar --prefix="$1/" "$rev"
}

# archive: the tarball, and the tree unpacked from it, in which the rest
# is built and described.
archive() {
	archive_tree "$name" | gzip -9n >"$stage/$tarball"
	mkdir "$work/unpacked"
	tar -xzf "$stage/$tarball" -C "$work/unpacked"
	src=$work/unpacked/$name
	cd "$src" || fail "cannot enter $src"
}
