# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Signing, with the key ACCESS_CHECK_SIGNING_KEY names.
# The release sources this file; its main sets the variables the jobs share.
# shellcheck disable=SC2034,SC2154

# rpm_sign RPM: RPM signed in place.  Debian's rpm names a gpg2 that Debian
# does not ship.
rpm_sign() {
	rpmsign --addsign --define "_gpg_name $key" --define "__gpg $gpg_program" "$1" \
	    >"$work/log" 2>&1 9<&- ||
	    { cat "$work/log" >&2 || true; fail "rpmsign cannot sign ${1##*/} with $key"; }
}

# check_signing: where the .rpm is to be signed, that rpmsign signs a
# package with the key, before the build: gpg signs with keys that rpm
# cannot read, such as ECDSA ones for Debian 12's rpm.
check_signing() {
	[ -n "$key" ] && has_format RPM || return 0
	mkdir "$work/signing"
	cat >"$work/signing/probe.spec" <<'SPEC'
Name: access-check-signing-probe
Version: 1
Release: 1
Summary: A package for rpmsign to sign
License: BSD-2-Clause
BuildArch: noarch
%description
The release signs this package before it builds, to learn that rpmsign
signs with its key.
%files
SPEC
	quietly "$work/log" rpmbuild -bb --define "_topdir $work/signing" "$work/signing/probe.spec"
	rpm_sign "$work/signing/RPMS/noarch/access-check-signing-probe-1-1.noarch.rpm"
}

# sign_packages: the .rpm.
sign_packages() {
	local p
	[ -n "$key" ] || return 0
	for p in "${built[@]}"; do
		case $p in
		*.rpm) rpm_sign "$p" ;;
		esac
	done
}

# sign_file FILE: FILE.asc, a detached signature in ASCII armour.
sign_file() {
	gpg --batch --local-user "$key" --armor --detach-sign --output "$1.asc" "$1" 9<&- ||
	    fail "gpg cannot sign ${1##*/} with $key"
}
