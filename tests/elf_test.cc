// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "elf.h"
#include "scratch.h"

namespace {

TEST(BuiltCommand, LinksLibcAloneWithTheProductRpath)
{
	SKIP_WHERE_SANITIZED();
	expect_libc_alone_with_product_rpath(ACCESS_CHECK);
}

TEST(BuiltCommand, IsHardened)
{
	if (!ACCESS_CHECK_HARDENED)
		GTEST_SKIP() << "built with ACCESS_CHECK_HARDENING=OFF";
	// AddressSanitizer's checks take the place of the checking calls.
	expect_hardened(ACCESS_CHECK, OPTIMISED_BUILD && CXX_FORTIFIES_FPRINTF &&
	    !ACCESS_CHECK_SANITIZED);
}

// What the hardening flags leave in code that needs them, shown by a
// program built as the command is: a canary in a frame that holds an array
// of int (-fstack-protector-strong, as -fstack-protector guards only arrays
// of char), a probe of each page of a frame larger than one
// (-fstack-clash-protection), and an endbr64 where a function begins
// (-fcf-protection).  The command's own frames hold no array.
TEST(HardeningProbe, ShowsEachFlagTheBuildAdds)
{
	if (!ACCESS_CHECK_HARDENED)
		GTEST_SKIP() << "built with ACCESS_CHECK_HARDENING=OFF";
	SKIP_WHERE_SANITIZED();
#ifndef __x86_64__
	GTEST_SKIP() << "the code it reads is x86-64's";
#endif
	EXPECT_TRUE(read_loader_view(HARDENING_PROBE).stack_protected);
	const std::string code = disassembly(HARDENING_PROBE, "main");
	EXPECT_TRUE(std::regex_search(code,
	    std::regex(R"((or|mov)q +\$0x0,\(%rsp\))"))) << code;
	EXPECT_NE(code.find("endbr64"), std::string::npos) << code;
}

// The command's main as objdump shows it, and its first instruction.
struct Main {
	std::string code, first;
};

Main
command_main()
{
	Main m;
	m.code = disassembly(ACCESS_CHECK, "main");
	std::istringstream lines(m.code);
	std::getline(lines, m.first);
	std::getline(lines, m.first);
	return m;
}

// -fcf-protection: main is a place an indirect branch may land.
TEST(BuiltCommand, BeginsMainWithEndbr64)
{
	if (!ACCESS_CHECK_HARDENED)
		GTEST_SKIP() << "built with ACCESS_CHECK_HARDENING=OFF";
#ifndef __x86_64__
	GTEST_SKIP() << "the code it reads is x86-64's";
#endif
	Main m = command_main();
	EXPECT_NE(m.first.find("endbr64"), std::string::npos) << m.code;
}

// -mbranch-protection=standard: main signs its return address before it
// saves it, and paciasp is also where an indirect branch may land.
TEST(BuiltCommand, BeginsMainWithPaciasp)
{
	if (!ACCESS_CHECK_HARDENED)
		GTEST_SKIP() << "built with ACCESS_CHECK_HARDENING=OFF";
#ifndef __aarch64__
	GTEST_SKIP() << "the code it reads is arm64's";
#endif
	Main m = command_main();
	EXPECT_NE(m.first.find("paciasp"), std::string::npos) << m.code;
}

// The files the loader tries along search paths, in order, as its
// LD_DEBUG=libs trace says: from where it begins to look for a library
// to where it turns to its cache.  Not those it finds in its cache, nor
// those it tries after it in the system's own folders, which a system
// whose cache lists no libc shows.
std::vector<std::string>
files_tried_on_search_paths(const std::string &trace)
{
	const std::string marker = "trying file=";
	std::vector<std::string> tried;
	std::istringstream lines(trace);
	bool on_path = false;
	for (std::string line; std::getline(lines, line);) {
		if (line.find("find library=") != std::string::npos)
			on_path = true;
		else if (line.find("search cache=") != std::string::npos)
			on_path = false;
		else if (size_t at = line.find(marker);
		    on_path && at != std::string::npos)
			tried.push_back(line.substr(at + marker.size()));
	}
	return tried;
}

// Each folder's index range in tried: first and last try under it.
struct Tries {
	size_t first = SIZE_MAX, last = 0;
};

Tries
tries_under(const std::vector<std::string> &tried, const std::string &folder)
{
	Tries t;
	for (size_t i = 0; i < tried.size(); i++)
		if (tried[i].rfind(folder + "/", 0) == 0) {
			if (t.first == SIZE_MAX)
				t.first = i;
			t.last = i;
		}
	return t;
}

// A DT_RUNPATH would put LD_LIBRARY_PATH first; where libc lies outside
// every RPATH folder (as on multiarch systems) the loader goes on to
// LD_LIBRARY_PATH, and where it lies in one it never gets there.
TEST(BuiltCommand, LoaderSearchesTheRpathBeforeLdLibraryPath)
{
	if (*ACCESS_CHECK_RPATH == '\0')
		GTEST_SKIP() << "built with no search path";
	SKIP_WHERE_SANITIZED();
	std::string empty = make_scratch_dir();
	ASSERT_NE(empty, "");
	Outcome r = run(ACCESS_CHECK, {{"access-check", "-f", "/"}, "/",
	    {"LD_DEBUG=libs", "LD_LIBRARY_PATH=" + empty}, Ids::own});
	remove_tree(empty);
	ASSERT_EQ(r.status, 0) << r.err;

	std::vector<std::string> tried = files_tried_on_search_paths(r.err);
	Tries environment = tries_under(tried, empty);
	std::istringstream rpath(ACCESS_CHECK_RPATH);
	std::string folder;
	ASSERT_TRUE(std::getline(rpath, folder, ':'));
	EXPECT_EQ(tries_under(tried, folder).first, 0u)
	    << "the first RPATH folder is tried first:\n" << r.err;
	do {
		Tries t = tries_under(tried, folder);
		if (t.first != SIZE_MAX) {
			EXPECT_LT(t.last, environment.first)
			    << folder << " is tried after LD_LIBRARY_PATH:\n"
			    << r.err;
		}
	} while (std::getline(rpath, folder, ':'));
}

}
