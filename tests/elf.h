// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#ifndef ACCESS_CHECK_TESTS_ELF_H
#define ACCESS_CHECK_TESTS_ELF_H

#include <string>
#include <vector>

// What the loader is told by an executable, as readelf reports it.
struct LoaderView {
	std::vector<std::string> needed;
	std::vector<std::string> rpath;
	std::vector<std::string> runpath;
	bool bind_now = false;
	bool pie = false;
	bool relro = false;
	bool fortified = false;	// calls a checking variant such as __fprintf_chk
	bool stack_protected = false;	// calls __stack_chk_fail
};

LoaderView read_loader_view(const std::string &path);

// The instructions of one function of an executable, as objdump shows them.
std::string disassembly(const std::string &path, const std::string &function);

// The sanitizers' runtimes are libraries of their own, which the loader
// looks for along the search path too.
#define SKIP_WHERE_SANITIZED() \
	do { \
		if (ACCESS_CHECK_SANITIZED) \
			GTEST_SKIP() << "built with the sanitizers"; \
	} while (0)

// Expects what the command must tell the loader: libc alone, and the
// product's search path as DT_RPATH (none where it is empty) with no
// DT_RUNPATH beside it.
void expect_libc_alone_with_product_rpath(const std::string &path,
    const std::string &rpath = ACCESS_CHECK_RPATH);

// Expects the hardening the build adds: PIE, RELRO and immediate binding
// and, when fortified is true, the checking calls that _FORTIFY_SOURCE
// brings to an optimised build.
void expect_hardened(const std::string &path, bool fortified);

#endif
