# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# What the release refuses before it builds, each with one line that says
# why, and what it makes to build in: DIR, the stage beside it and the
# scratch folder.  Those before make_dir run before the release sets its
# signals' traps, and make nothing; from make_dir on, the release's own
# shell runs no $(...) (capture, in packaging/helpers.sh, says why).
# The release sources this file; its main sets the variables the jobs share.
# shellcheck disable=SC2034,SC2154

# need TOOL: TOOL is installed.
need() {
	command -v "$1" >/dev/null ||
	    fail "$1 is not installed: install the packages that packaging/README.md names"
}

# package_of PROGRAM: the Debian package that holds PROGRAM, by one of the
# names a merged /usr gives it.
package_of() {
	local path real
	path=$(command -v "$1") || return 1
	real=$(readlink -f -- "$path")
	{ dpkg -S "$path" || dpkg -S "$real" || dpkg -S "${real#/usr}"; } 2>/dev/null |
	    grep -v '^diversion by ' | sed -n '1s/: .*//p' | grep .
}

# check_environment: where the scratch folder goes, where gpg's keys are,
# and the tools every release needs.
check_environment() {
	local tmp tool
	# The scratch folder holds the builds: cpack's archive library and
	# rpmbuild fail on some characters in their paths, white space and,
	# under LC_ALL=C, any that is not ASCII among them.
	tmp=${TMPDIR:-/tmp}
	[ -d "$tmp" ] || fail "TMPDIR \"$tmp\" is not a folder"
	tmp=$(cd -P -- "$tmp" && pwd)
	case $tmp in
	*[!A-Za-z0-9/._+-]*)
		fail "TMPDIR \"$tmp\" holds a character other than letters, digits and / . _ + -, under which cpack or rpmbuild cannot build" ;;
	esac
	export TMPDIR=$tmp
	# gpg's home, from the folder the release started in, which it leaves.
	GNUPGHOME=${GNUPGHOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d : -f 6)}/.gnupg}
	case $GNUPGHOME in
	/*) ;;
	*) GNUPGHOME=$PWD/$GNUPGHOME ;;
	esac
	export GNUPGHOME
	# git reads no settings of the system's or of the caller's, and no
	# file in the caller's home: ~/.config/git's ignore and attributes
	# among them.
	export HOME=/nonexistent GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_ATTR_NOSYSTEM=1
	for tool in $(tools_for); do
		need "$tool"
	done
	reuse_program=$(command -v reuse)
	# Perl would load modules from /usr/local before Debian's; PERL5OPT
	# keeps them out of the perl that cpack runs too.
	PERL5OPT=$(perl -e 'print join " ", map { "-M-lib=$_" } grep { m{^/usr/local/} } @INC')
	export PERL5OPT
}

# in_tree GIT-ARGUMENTS...: git in the tree's repository, with no monitor
# program of its settings run.
in_tree() {
	git -C "$top" -c core.fsmonitor=false "$@"
}

# uncommitted: each path where the tree is not the commit, byte for byte
# and mode for mode, a line each: changes staged, files changed whatever
# git is told to assume or skip, and files that no .gitignore of the
# commit's ignores, whatever the repository's other settings say of them.
# A file that a sparse checkout leaves out is no change.
uncommitted() {
	local entry meta mode blob path f owner_x perms target hash
	local -A sparse=()
	in_tree diff-index --cached --name-only HEAD --
	while IFS= read -r -d '' entry; do
		case $entry in
		[Ss]' '*) sparse[${entry#* }]=1 ;;
		esac
	done < <(in_tree ls-files -v -z)
	wait $!
	while IFS= read -r -d '' entry; do
		meta=${entry%%$'\t'*} path=${entry#*$'\t'}
		mode=${meta%% *} blob=${meta##* } f=$top/$path
		if [ ! -e "$f" ] && [ ! -L "$f" ]; then
			[ -n "${sparse[$path]-}" ] || echo "$path"
			continue
		fi
		# Each hash is made in an assignment of its own, which stops the
		# release where git or the system fails.
		hash=
		case $mode in
		120000)
			if [ -L "$f" ]; then
				target=$(readlink -- "$f")
				hash=$(printf '%s' "$target" | in_tree hash-object --no-filters --stdin)
			fi ;;
		100644 | 100755)
			# The owner's execute bit, read from the mode: a file on a
			# noexec mount is no one's to execute.
			owner_x=-
			[ "$mode" = 100644 ] || owner_x=x
			if [ -f "$f" ] && [ ! -L "$f" ]; then
				perms=$(stat -c %A -- "$f")
				[ "${perms:3:1}" != "$owner_x" ] || hash=$(in_tree hash-object --no-filters -- "$f")
			fi ;;
		*)
			hash=$blob ;;
		esac
		[ "$hash" = "$blob" ] || echo "$path"
	done < <(in_tree ls-tree -r -z --full-tree HEAD)
	wait $!
	in_tree ls-files --others --directory --no-empty-directory --exclude-per-directory=.gitignore
}

# check_tree: the tree is its own repository's work tree, the caller's,
# and the commit checked out, byte for byte.
check_tree() {
	local f owner said absent changes
	for f in "$here" "$here/.git"; do
		[ -e "$f" ] || continue
		owner=$(stat -c %U -- "$f")
		[ "$(stat -c %u -- "$f")" -eq "$(id -u)" ] ||
		    fail "$f is $owner's, and git reads no other user's repository: release as $owner (runuser -u $owner -- packaging/release DIR)"
	done
	said=$(git -C "$here" rev-parse --show-toplevel 2>&1) ||
	    fail "$here is not the work tree of a git clone, and the release is of a commit: cut it from a clone of the tree's repository (git says: ${said#fatal: })"
	top=$said
	[ "$top" = "$here" ] ||
	    fail "$here lies inside the git repository $top: cut the release from the tree's own repository"
	absent=$(in_tree rev-list --objects --all --missing=print | sed -n 's/^?//p')
	[ -z "$absent" ] ||
	    fail "$top is a partial clone that lacks objects: fetch them first (git fetch --refetch --no-filter origin)"
	changes=$(uncommitted | sort -u)
	[ -z "$changes" ] ||
	    fail "$top holds changes that are not committed, in $(head -n 1 <<<"$changes")$( [ "$(wc -l <<<"$changes")" -eq 1 ] || echo " and $(($(wc -l <<<"$changes") - 1)) more"): the release is of what is"
	rev=$(in_tree rev-parse --verify 'HEAD^{commit}')
}

# check_key: with a key named, that gpg signs with it, now rather than
# after the build: gpg says why where it cannot, a key that has expired,
# that cannot sign, or whose passphrase no one can give.
check_key() {
	local tool
	key=
	[ -n "${ACCESS_CHECK_SIGNING_KEY+set}" ] || return 0
	key=$ACCESS_CHECK_SIGNING_KEY
	[ -n "$key" ] ||
	    fail "ACCESS_CHECK_SIGNING_KEY is empty: name a key, or unset it for an unsigned release"
	for tool in $(tools_for signed); do
		need "$tool"
	done
	gpg_program=$(command -v gpg)
	gpg --batch --local-user "$key" --armor --detach-sign </dev/null >/dev/null ||
	    fail "gpg cannot sign an empty input with $key"
}

# plan_dir DIR: DIR as an absolute name, and the folders to make for it,
# deepest first, which are removed on a failure.  A name may end in a
# newline, which $(...) would drop: each ends in a dot that is cut off.
plan_dir() {
	local folder
	case $1 in
	/*) dir=$1 ;;
	*) dir=$PWD/$1 ;;
	esac
	[ ! -L "$dir" ] || [ -e "$dir" ] ||
	    fail "$dir is a symbolic link to $(readlink -- "$dir"), which does not exist"
	! [ "$dir" -ef "$TMPDIR" ] ||
	    fail "TMPDIR is $dir, which is to hold the release's files alone: give the release another TMPDIR"
	folder=$dir
	while [ ! -e "$folder" ] && [ ! -L "$folder" ]; do
		made+=("$folder")
		folder=$(dirname -- "$folder" && echo .)
		folder=${folder%$'\n.'}
	done
}

# make_dir: the scratch folder in TMPDIR; DIR, made where it is missing,
# locked, and empty; and the stage beside it.  Each folder of the
# release's own is made under a name no other has, and only then removed
# on a failure.
make_dir() {
	local said
	work=$TMPDIR/tmp.access-check.$$.$SRANDOM
	mkdir -m 700 -- "$work" || { work=''; fail "cannot make a scratch folder in $TMPDIR"; }
	mkdir -p -- "$dir" 2>"$work/log" || { read -r said <"$work/log" || true; fail "cannot make $dir: ${said#mkdir: }"; }
	# A default ACL above them would give them its mode, not the umask's.
	[ ${#made[@]} -eq 0 ] || chmod 755 -- "${made[@]}"
	cd -P -- "$dir" || fail "cannot enter $dir"
	dest=$PWD
	# The lock is on descriptor 9, which no tool the release runs is given:
	# a tool still running after the release was killed holds no lock.
	# The folders another release holds are that one's to remove.
	exec 9<"$dest"
	flock --nonblock 9 || { made=(); fail "another release is being written into $dest"; }
	! holds_anything "$dest" || fail "$dest is not empty"
	[ -w "$dest" ] || fail "$dest is not writable"
	! mountpoint -q "$dest" ||
	    fail "$dest is a mount point: the release's files are renamed into it from a folder beside it, so name a folder in it"
	stage=${dest%/*}/.${dest##*/}.$SRANDOM
	mkdir -m 700 -- "$stage" 2>/dev/null || { stage=''; fail "cannot write beside $dest"; }
	# The tools' HOME, temporary files and rpm database are the scratch
	# folder's: no ~/.rpmmacros of the caller's applies, and nothing is
	# written elsewhere.
	mkdir "$work/home" "$work/rpm" "$work/tmp"
	printf '%%_dbpath %s\n%%_tmppath %s\n' "$work/rpm" "$work/tmp" >"$work/home/.rpmmacros"
	export HOME=$work/home TMPDIR=$work/tmp
	# The scratch folder may lie inside a repository, under a TMPDIR in the
	# caller's tree: git, which reuse asks which files are the project's,
	# looks for none above it.
	export GIT_CEILING_DIRECTORIES=$work
}

# holds_anything FOLDER: FOLDER holds a file or folder, a dot-file too.
holds_anything() {
	local entries
	shopt -s dotglob nullglob
	entries=("$1"/*)
	shopt -u dotglob nullglob
	[ ${#entries[@]} -gt 0 ]
}

# has_format FORMAT: configure names FORMAT.
has_format() {
	[[ " ${formats[*]} " == *" $1 "* ]]
}

# rpm_macro_path: the files and patterns rpm reads its macros from.
rpm_macro_path() {
	rpm --showrc | sed -n 's/^Macro path: //p' | tr ':' ' '
}

# changelog_days_not_utc: each day of a CHANGELOG entry on which the zone
# files' UTC is another zone, a line each.
changelog_days_not_utc() {
	local entry
	sed -n 's/^\* [A-Z][a-z]* \([A-Z][a-z]* [0-9]* [0-9]*\) .*/\1/p' CHANGELOG | while read -r entry; do
		[ "$(TZ=UTC date -d "$entry 12:00" +%s)" = "$(TZ=UTC0 date -d "$entry 12:00" +%s)" ] || echo "$entry"
	done
}

# check_configuration: what the release is named and makes, as configure
# gives them in the commit's tree, and what that needs of the system.
check_configuration() {
	local format generators tools tool path package stale today day target pattern f cpu machine utc
	probe=$work/probe/access-check
	mkdir "$work/probe"
	archive_tree access-check | tar -xf - -C "$work/probe"
	cd "$probe" || fail "cannot enter $probe"
	quietly "$work/log" cmake --preset packages
	capture build build_folder "$work/log"
	capture version cached "$build" CMAKE_PROJECT_VERSION
	capture revision cached "$build" ACCESS_CHECK_PACKAGE_RELEASE
	release=$version-$revision
	name=access-check-$release
	tarball=$name.tar.gz
	capture contact cached "$build" ACCESS_CHECK_PACKAGE_CONTACT
	capture generators cpack_setting "$build" GENERATOR
	read -ra formats <<<"${generators//;/ }"
	for format in "${formats[@]}"; do
		case $format in
		DEB | RPM) ;;
		*) fail "configure names the package format $format, which the release does not know" ;;
		esac
	done
	capture tools tools_for "${formats[@]}" ${key:+signed}
	for tool in $tools; do
		need "$tool"
		capture package package_of "$tool" ||
		    fail "no Debian package holds $tool, for the .buildinfo to name"
		depends+=("$package")
	done
	capture stale cpack_setting "$build" ACCESS_CHECK_CHANGELOG_STALE
	[ -z "$stale" ] || fail "$stale"
	capture epoch cpack_setting "$build" ACCESS_CHECK_SOURCE_DATE_EPOCH
	capture today date +%s
	capture day date -d "@$epoch" +%F
	[ "$epoch" -le "$today" ] ||
	    fail "CHANGELOG's first entry is dated $day, after today (UTC): is its date or the clock wrong?"
	export SOURCE_DATE_EPOCH=$epoch
	capture compiler cached "$build" CMAKE_CXX_COMPILER
	capture path cached "$build" CMAKE_MAKE_PROGRAM
	for tool in "$compiler" "$path"; do
		capture package package_of "$tool" ||
		    fail "no Debian package holds the compiler or build program $tool, for the .buildinfo to name"
		depends+=("$package")
	done

	# No name is issued twice with other bytes: a release whose tag stands
	# on another commit was published from that one.
	if in_tree show-ref -q --verify "refs/tags/$release"; then
		capture f in_tree rev-parse -q --verify "refs/tags/$release^{commit}" || f=
		[ "$f" = "$rev" ] ||
		    fail "the tag $release stands on ${f:-no commit}, not on $rev: $name was released from it, and no release issues its files again with other bytes: raise the version or the revision (packaging/README.md, \"A new release\")"
	fi

	has_format RPM || return 0
	# rpmbuild reads rpm's configuration in /etc too, which the .buildinfo
	# cannot show: an rpmrc, and macros where rpm's macro path says.
	[ ! -e /etc/rpmrc ] ||
	    fail "/etc/rpmrc is rpm configuration of the system's, which would change the .rpm: cut the release where /etc holds none"
	capture target rpm --eval '%{_target}'
	capture patterns rpm_macro_path
	for pattern in $patterns; do
		pattern=${pattern//'%{_target}'/$target}
		[[ $pattern == /etc/* ]] || continue
		for f in $pattern; do
			[ ! -e "$f" ] ||
			    fail "$f is rpm configuration of the system's, which would change the .rpm: cut the release where /etc holds none"
		done
	done
	# rpmbuild dates the CHANGELOG's entries in the zone it names UTC, which
	# it reads from the zone files: where another zone is bound over it, as
	# a container's -v /etc/localtime:/etc/localtime does through the link,
	# the dates move.
	capture day changelog_days_not_utc
	capture utc readlink -f /usr/share/zoneinfo/UTC
	[ -z "$day" ] ||
	    fail "the zone files' UTC is another zone on ${day%%$'\n'*}, and rpmbuild dates the CHANGELOG's entries by it: is a zone bound over $utc?"
	# cpack names the .rpm for the machine uname gives, which a 32-bit
	# personality (setarch, linux32) changes, but not what the compiler
	# builds for.
	capture cpu "$compiler" -dumpmachine
	cpu=${cpu%%-*}
	capture machine uname -m
	[ "$machine" = "$cpu" ] ||
	    fail "the machine says it is $machine, but the compiler builds for $cpu, and cpack would name the .rpm for $machine: cut the release without a 32-bit personality (setarch, linux32)"
}
