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
	local f id checksum
	# Debian's reuse, with none of Python's site folders in /usr/local,
	# where a root pip install puts modules that Python would load before
	# Debian's.  A command, not a function: a signal's trap runs once it is
	# done, with none of its redirections.
	reuse=(/usr/bin/python3 -I -S -c 'import runpy, site, sys
for folder in site.getsitepackages():
    if not folder.startswith("/usr/local/"):
        site.addsitedir(folder)
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")' "$(command -v reuse)")
	"${reuse[@]}" spdx >"$work/reuse.spdx" 2>"$work/log" 9<&- ||
	    { cat "$work/log" >&2 || true; fail "reuse spdx: failed"; }
	awk -v RS= '/^FileName: / { print; print "" }' "$work/reuse.spdx" >"$work/files.spdx"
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
	done >>"$work/files.spdx"
	checksums=$(sed -n 's/^FileChecksum: SHA1: //p' "$work/files.spdx" | sort)
	[ "$(wc -l <<<"$checksums")" -eq "$(find . ! -type d | wc -l)" ] ||
	    fail "the SPDX document does not list each file of $tarball once"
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

# describe_packages: the packages, put on the stage, what each needs of
# glibc, the same for both and libc alone, and the document.
describe_packages() {
	local p need version_needed glibc='' needs=() i reuse_version code digest created
	for p in "${built[@]}"; do
		case $p in
		*.deb)
			need=$(dpkg-deb --field "$p" Depends)
			version_needed=$(sed -n 's/^libc6 (>= \([0-9.]*\))$/\1/p' <<<"$need")
			need="Depends: $need" ;;
		*.rpm)
			need=$(rpm -qRp --nosignature "$p" | sed -n 's/^\(libc\.so\.6(GLIBC_.*\)$/\1/p' | sort -V | tail -n 1)
			version_needed=$(sed -n 's/^libc\.so\.6(GLIBC_\([0-9.]*\))(64bit)$/\1/p' <<<"$need")
			need="Requires: $need" ;;
		esac
		[ -n "$version_needed" ] && [ "${glibc:-$version_needed}" = "$version_needed" ] ||
		    fail "${p##*/} needs \"${need#*: }\" of glibc, the other package glibc ${glibc:-(none)}"
		glibc=$version_needed
		needs+=("$need")
		cp -- "$p" "$stage"
	done
	packages=("${built[@]##*/}")
	reuse_version=$("${reuse[@]}" --version | sed -n '1s/.* \([0-9][0-9.]*\)$/\1/p')
	[ -n "$reuse_version" ] || fail "reuse --version names no version"
	{
		# Before every package, as the format has files that no package
		# section claims: the tarball holds them by its CONTAINS
		# relationships.
		cat "$work/files.spdx"
		package "$tarball" "the source release"
		echo "FilesAnalyzed: true"
		code=$(tr -d '\n' <<<"$checksums" | sha1sum | cut -d ' ' -f 1)
		echo "PackageVerificationCode: $code"
		echo "PackageLicenseInfoFromFiles: BSD-2-Clause"
		echo
		for i in "${!packages[@]}"; do
			package "${packages[i]}" "${needs[i]}"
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
	} >"$work/body.spdx"
	# One namespace a document: the digest of all that follows it, which
	# differs where any file or checksum the document names does.
	digest=$(sha256sum <"$work/body.spdx" | cut -d ' ' -f 1)
	created=$(date -d "@$epoch" +%FT%TZ)
	cat - "$work/body.spdx" >"$stage/$name.spdx" <<PARAGRAPH
SPDXVersion: SPDX-2.3
DataLicense: CC0-1.0
SPDXID: SPDXRef-DOCUMENT
DocumentName: $name
DocumentNamespace: https://dastrel.invalid/spdx/$name-$digest
Creator: Organization: Dastrel
Creator: Tool: reuse-$reuse_version
Created: $created

PARAGRAPH
}
