// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "child.h"
#include "elf.h"
#include "scratch.h"

namespace {

const std::string prefix = "/opt/access-check-test-product";

struct TakeIn {
	const char *how;	// add_subdirectory or FetchContent
	const char *build_type;
	bool fortified;
};

class Product : public ScratchTest,
    public testing::WithParamInterface<TakeIn> {
protected:
	// cmake (or ctest) args..., which must succeed.
	void
	tool(const char *path, const std::vector<std::string> &args,
	    std::vector<std::string> env = tool_env())
	{
		Outcome r = run(path, {argv_of(path, args), dir, env,
		    Ids::own});
		ASSERT_EQ(r.status, 0) << path << ":\n" << r.out << r.err;
		output = r.out;
	}

	std::string
	cached(const std::string &entry) const
	{
		std::ifstream cache(dir + "/build/CMakeCache.txt");
		for (std::string line; std::getline(cache, line);)
			if (line.rfind(entry + ":", 0) == 0)
				return line.substr(line.find('=') + 1);
		return "(not in the cache)";
	}

	std::string output;
};

TEST_P(Product, BuildsAndInstallsTheCommandBesideItsOwnTargets)
{
	const TakeIn &p = GetParam();
	ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, {"-S", PRODUCT_SOURCE_DIR,
	    "-B", "build", std::string("-DPRODUCT_TAKES_IN=") + p.how,
	    "-DACCESS_CHECK_SOURCE_DIR=" SOURCE_DIR,
	    "-DACCESS_CHECK_RPATH=" ACCESS_CHECK_RPATH,
	    std::string("-DCMAKE_BUILD_TYPE=") + p.build_type,
	    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
	    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
	    "-DCMAKE_INSTALL_PREFIX=" + prefix}));
	EXPECT_EQ(cached("CMAKE_BUILD_TYPE"), p.build_type);
	EXPECT_EQ(cached("CMAKE_PROJECT_VERSION"), "(not in the cache)")
	    << "the next configure would give the product our version";
	ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, {"--build", "build",
	    "--parallel"}));

	ASSERT_NO_FATAL_FAILURE(tool(CTEST_COMMAND, {"--test-dir", "build"}));
	EXPECT_NE(output.find("0 tests failed out of 2\n"), std::string::npos)
	    << "the product's two tests, and none of the command's:\n"
	    << output;

	std::vector<std::string> env = tool_env();
	env.push_back("DESTDIR=" + dir + "/stage");
	ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, {"--install", "build"},
	    env));
	const std::string command = dir + "/stage" + prefix + "/" +
	    INSTALL_BINDIR + "/access-check";
	const std::string page = dir + "/stage" + prefix + "/" +
	    INSTALL_MANDIR + "/man1/access-check.1";
	EXPECT_EQ(access(page.c_str(), R_OK), 0) << page;
	// Not in the product's own doc folder, where its LICENSE would be.
	const std::string license = dir + "/stage" + prefix +
	    "/share/doc/access-check/LICENSE";
	EXPECT_EQ(access(license.c_str(), R_OK), 0) << license;
	expect_libc_alone_with_product_rpath(command);
	expect_hardened(command, p.fortified && CXX_FORTIFIES_FPRINTF);
	EXPECT_EQ(run(command, {{"access-check", "-r", page}, "/", {},
	    Ids::own}).status, 0);
	EXPECT_EQ(run(command, {{"access-check", "-f", page + ".missing"}, "/",
	    {}, Ids::own}).status, 255);
}

INSTANTIATE_TEST_SUITE_P(TakesIn, Product, testing::Values(
    TakeIn{"add_subdirectory", "", false},
    TakeIn{"FetchContent", "MinSizeRel", true}),
    [](const testing::TestParamInfo<TakeIn> &p) {
	    return std::string(p.param.how);
    });

}
