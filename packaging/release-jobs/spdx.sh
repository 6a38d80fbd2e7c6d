# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# NAME.spdx, an SPDX 2.3 document of the tarball, each file in it, the
# packages and the glibc they need.
# The release sources this file; its main sets the variables the jobs share.
# shellcheck disable=SC2034,SC2154

# describe_files: the document's paragraph of each file, before a build
# adds to the tree: reuse's for each file it has licensing information
# for, and one for each other file (the license texts, the .license files
# and the LICENSE link), all contained in the tarball.
describe_files() {
	local listed files
	# Debian's reuse, with none of Python's site folders in /usr/local,
	# where a root pip install puts modules that Python would load before
	# Debian's.  A command, not a function: a signal's trap runs once it is
	# done, with none of its redirections.
	reuse=(/usr/bin/python3 -I -S -c 'import runpy, site, sys
for folder in site.getsitepackages():
    if not folder.startswith("/usr/local/"):
        site.addsitedir(folder)
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")' "$reuse_program")
	"${reuse[@]}" spdx >"$work/reuse.spdx" 2>"$work/log" 9<&- ||
	    { cat "$work/log" >&2 || true; fail "reuse spdx: failed"; }
	awk -v RS= '/^FileName: / { print; print "" }' "$work/reuse.spdx" >"$work/files.spdx"
	reuse_own_files >>"$work/files.spdx"
	sed -n 's/^FileChecksum: SHA1: //p' "$work/files.spdx" | sort >"$work/checksums"
	capture listed lines_of "$work/checksums"
	capture files files_of_tree
	[ "$listed" -eq "$files" ] || fail "the SPDX document does not list each file of $tarball once"
}

# reuse_own_files: a paragraph for each file of the tree reuse gave none.
reuse_own_files() {
	local f id checksum
	find . ! -type d | sort | while read -r f; do
		grep -qxF "FileName: $f" "$work/reuse.spdx" && continue
		id=$(printf '%s' "$f" | md5sum | cut -d ' ' -f 1)
		checksum=$(sha1sum <"$f" | cut -d ' ' -f 1)
		cat <<PARAGRAPH
FileName: $f
SPDXID: SPDXRef-file-$id
FileChecksum: SHA1: $checksum
LicenseConcluded: NOASSERTION
LicenseInfoInFile: NOASSERTION
FileCopyrightText: NOASSERTION
FileComment: <text>REUSE's own: a license text, the licensing of another file, or a link to one.</text>

PARAGRAPH
	done
}

# lines_of FILE: how many lines FILE holds; files_of_tree: how many files
# the current folder and those below it hold.
lines_of() {
	wc -l <"$1"
}
files_of_tree() {
	find . ! -type d | wc -l
}

# spdx_id FILE: the package's SPDX identifier.
spdx_id() {
	case $1 in
	*.deb) echo SPDXRef-deb ;;
	*.rpm) echo SPDXRef-rpm ;;
	*) echo SPDXRef-source ;;
	esac
}

# package FILE SUMMARY: the SPDX paragraph of one of the release's files.
package() {
	local file=$1 summary=$2 id checksum
	id=$(spdx_id "$file")
	checksum=$(sha256sum <"$stage/$file" | cut -d ' ' -f 1)
	cat <<PARAGRAPH
PackageName: access-check
SPDXID: $id
PackageVersion: $release
PackageFileName: $file
PackageSupplier: Organization: Dastrel
PackageDownloadLocation: NOASSERTION
PackageChecksum: SHA256: $checksum
PackageLicenseConcluded: BSD-2-Clause
PackageLicenseDeclared: BSD-2-Clause
PackageCopyrightText: <text>2026 The access-check authors</text>
PackageSummary: <text>$summary</text>
PARAGRAPH
}

# glibc_need PACKAGE: what PACKAGE needs of glibc, as its format says it,
# a tab, and the version, which is empty where it needs no version or
# more than libc.
glibc_need() {
	local need
	case $1 in
	*.deb)
		need=$(dpkg-deb --field "$1" Depends)
		printf 'Depends: %s\t%s\n' "$need" "$(sed -n 's/^libc6 (>= \([0-9.]*\))$/\1/p' <<<"$need")" ;;
	*.rpm)
		need=$(rpm -qRp --nosignature "$1" | sed -n 's/^\(libc\.so\.6(GLIBC_.*\)$/\1/p' | sort -V | tail -n 1)
		printf 'Requires: %s\t%s\n' "$need" "$(sed -n 's/^libc\.so\.6(GLIBC_\([0-9.]*\))(64bit)$/\1/p' <<<"$need")" ;;
	esac
}

# reuse_version: the version reuse says it is.
reuse_version() {
	"${reuse[@]}" --version | sed -n '1s/.* \([0-9][0-9.]*\)$/\1/p'
}

# describe_packages: the packages, put on the stage, what each needs of
# glibc, the same for both and libc alone, and the document.
describe_packages() {
	local p said need version_needed glibc='' needs=() version digest created
	for p in "${built[@]}"; do
		capture said glibc_need "$p"
		need=${said%%$'\t'*} version_needed=${said#*$'\t'}
		[ -n "$version_needed" ] && [ "${glibc:-$version_needed}" = "$version_needed" ] ||
		    fail "${p##*/} needs \"${need#*: }\" of glibc, the other package glibc ${glibc:-(none)}"
		glibc=$version_needed
		needs+=("$need")
		cp -- "$p" "$stage"
	done
	packages=("${built[@]##*/}")
	capture version reuse_version
	[ -n "$version" ] || fail "reuse --version names no version"
	document_body "$glibc" "${needs[@]}" >"$work/body.spdx"
	# One namespace a document: the digest of all that follows it, which
	# differs where any file or checksum the document names does.
	capture digest sha256sum "$work/body.spdx"
	digest=${digest%% *}
	capture created date -d "@$epoch" +%FT%TZ
	cat - "$work/body.spdx" >"$stage/$name.spdx" <<PARAGRAPH
SPDXVersion: SPDX-2.3
DataLicense: CC0-1.0
SPDXID: SPDXRef-DOCUMENT
DocumentName: $name
DocumentNamespace: https://dastrel.invalid/spdx/$name-$digest
Creator: Organization: Dastrel
Creator: Tool: reuse-$version
Created: $created

PARAGRAPH
}

# document_body GLIBC NEED...: the document but for its head, in a
# subshell of its own: the files, the tarball and each package, which
# needs its NEED of glibc, glibc, and how they relate.  The files come
# before every package, as the format has files that no package section
# claims: the tarball holds them by its CONTAINS relationships.
document_body() (
	glibc=$1
	shift
	cat "$work/files.spdx"
	package "$tarball" "the source release"
	echo "FilesAnalyzed: true"
	echo "PackageVerificationCode: $(tr -d '\n' <"$work/checksums" | sha1sum | cut -d ' ' -f 1)"
	echo "PackageLicenseInfoFromFiles: BSD-2-Clause"
	echo
	for p in "${packages[@]}"; do
		package "$p" "$1"
		shift
		echo "FilesAnalyzed: false"
		echo
	done
	cat <<PARAGRAPH
PackageName: glibc
SPDXID: SPDXRef-glibc
PackageVersion: $glibc
PackageDownloadLocation: NOASSERTION
FilesAnalyzed: false
PackageComment: <text>The oldest release the packages install on: the newest symbol version the command uses is GLIBC_$glibc.</text>

PARAGRAPH
	echo "Relationship: SPDXRef-DOCUMENT DESCRIBES SPDXRef-source"
	for p in "${packages[@]}"; do
		echo "Relationship: SPDXRef-DOCUMENT DESCRIBES $(spdx_id "$p")"
	done
	for p in "${packages[@]}"; do
		echo "Relationship: $(spdx_id "$p") GENERATED_FROM SPDXRef-source"
		echo "Relationship: $(spdx_id "$p") DEPENDS_ON SPDXRef-glibc"
	done
	sed -n 's/^SPDXID: \(.*\)/Relationship: SPDXRef-source CONTAINS \1/p' "$work/files.spdx"
)
