// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include "elf.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child.h"

namespace {

// Runs readelf and objdump on an executable and turns their text into values that tests can
// compare. Both run under LC_ALL=C, so that the words searched for are not translated. A tool that
// fails marks the test as failed without stopping it, and the checks go on with whatever it
// printed.
std::string
readelf(const std::string &option, const std::string &path)
{
	Outcome r = run(READELF, {{"readelf", "-W", option, path}, ".",
	    {"LC_ALL=C"}, Ids::own});
	EXPECT_EQ(r.status, 0) << "readelf " << option << " " << path
	    << ": " << r.err;
	return r.out;
}

}

LoaderView
read_loader_view(const std::string &path)
{
	// A line ending "(NEEDED) Shared library: [libc.so.6]" gives the tag NEEDED, and the second
	// pattern then takes libc.so.6 from the rest.
	static const std::regex entry(R"(\((\w+)\)\s+(.*))");
	static const std::regex bracketed(R"(\[(.*)\])");
	LoaderView view;
	std::istringstream dynamic(readelf("--dynamic", path));
	std::smatch m, value;

	for (std::string line; std::getline(dynamic, line);) {
		if (!std::regex_search(line, m, entry))
			continue;
		// The matches in value point into rest, so rest must be a named string that outlives them.
		const std::string tag = m[1], rest = m[2];
		const bool has_value =
		    std::regex_search(rest, value, bracketed);
		if (tag == "NEEDED" && has_value)
			view.needed.push_back(value[1]);
		else if (tag == "RPATH" && has_value)
			view.rpath.push_back(value[1]);
		else if (tag == "RUNPATH" && has_value)
			view.runpath.push_back(value[1]);
		else if (tag == "BIND_NOW" || (tag == "FLAGS" &&
		    rest.find("BIND_NOW") != std::string::npos))
			view.bind_now = true;
		else if (tag == "FLAGS_1") {
			// binutils' readelf begins the flags with "Flags:",
			// LLVM's with the first flag.
			std::istringstream flags(rest);
			for (std::string flag; flags >> flag;) {
				view.bind_now |= flag == "NOW";
				view.pie |= flag == "PIE";
			}
		}
	}
	view.relro = readelf("--program-headers", path).find("GNU_RELRO") !=
	    std::string::npos;
	static const std::regex checking(R"(\b__\w+_chk@)");
	const std::string symbols = readelf("--dyn-syms", path);
	view.fortified = std::regex_search(symbols, checking);
	view.stack_protected = symbols.find(" __stack_chk_fail@") !=
	    std::string::npos;
	return view;
}

std::string
disassembly(const std::string &path, const std::string &function)
{
	Outcome r = run(OBJDUMP, {{"objdump", "-d", "--no-show-raw-insn",
	    "--disassemble=" + function, path}, ".", {"LC_ALL=C"}, Ids::own});
	EXPECT_EQ(r.status, 0) << "objdump " << path << ": " << r.err;
	// Where the function's label is not found, find gives npos, which substr would reject by
	// throwing; the size in its place gives an empty string.
	return r.out.substr(std::min(r.out.find("<" + function + ">:"),
	    r.out.size()));
}

void
expect_libc_alone_with_product_rpath(const std::string &path,
    const std::string &rpath)
{
	LoaderView v = read_loader_view(path);
	EXPECT_THAT(v.needed, testing::ElementsAre("libc.so.6")) << path;
	if (rpath.empty()) {
		EXPECT_THAT(v.rpath, testing::IsEmpty()) << path;
	} else {
		// The folders of a search path share one entry, joined by colons, so the whole path is
		// compared as a single string.
		EXPECT_THAT(v.rpath, testing::ElementsAre(rpath)) << path;
	}
	EXPECT_THAT(v.runpath, testing::IsEmpty())
	    << path << ": DT_RUNPATH is searched after LD_LIBRARY_PATH";
}

void
expect_hardened(const std::string &path, bool fortified)
{
	LoaderView v = read_loader_view(path);
	EXPECT_TRUE(v.pie) << path;
	EXPECT_TRUE(v.relro) << path;
	EXPECT_TRUE(v.bind_now) << path;
	// Not the other way round: a packager's flags may fortify too.
	if (fortified) {
		EXPECT_TRUE(v.fortified) << path;
	}
}
