// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "child.h"
#include "documents.h"
#include "elf.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

const std::string prefix = "/opt/access-check-test-product";
const std::string release = "access-check-" ACCESS_CHECK_VERSION;

struct TakeIn {
	const char *name;
	const char *how;	// add_subdirectory or FetchContent
	const char *build_type;
	bool fortified;
	bool installs = true;	// ACCESS_CHECK_INSTALL
};

void
PrintTo(const TakeIn &p, std::ostream *os)
{
	*os << p.how << ", build type \"" << p.build_type << "\""
	    << (p.installs ? "" : ", ACCESS_CHECK_INSTALL=OFF");
}

// The product fixture, copied into the scratch folder, built by ctest
// --build-and-test with the suite's own generator, compiler and flags.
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

	// What a release gives a product that keeps it in vendor/: the tree
	// but for build folders, under one top folder, and its SHA256SUMS.
	void
	vendor_a_release()
	{
		const fs::path vendor = dir + "/product/vendor";
		const fs::path top = vendor / release;
		fs::create_directories(top);
		for (const fs::directory_entry &e :
		    fs::directory_iterator(SOURCE_DIR)) {
			const std::string name = e.path().filename();
			if (name.rfind("build", 0) != 0 && name != ".git")
				fs::copy(e.path(), top / name,
				    fs::copy_options::recursive |
				    fs::copy_options::copy_symlinks);
		}
		ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, {"-E", "chdir",
		    vendor, CMAKE_COMMAND, "-E", "tar", "czf",
		    release + ".tar.gz", release}));
		fs::remove_all(top);
		ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, {"-E", "chdir",
		    vendor, CMAKE_COMMAND, "-E", "sha256sum",
		    release + ".tar.gz"}));
		std::ofstream(vendor / "SHA256SUMS") << output;
	}

	std::string output;
};

TEST_P(Product, BuildsAndInstallsTheCommandBesideItsOwnTargets)
{
	const TakeIn &p = GetParam();
	fs::copy(PRODUCT_SOURCE_DIR, dir + "/product",
	    fs::copy_options::recursive);
	if (std::string(p.how) == "FetchContent") {
		std::vector<std::string> blocks =
		    readme_blocks("## In a product's build");
		auto snippet = std::find_if(blocks.begin(), blocks.end(),
		    [](const std::string &b) {
			    return b.find("FetchContent_Declare") !=
				std::string::npos;
		    });
		ASSERT_NE(snippet, blocks.end()) << "no FetchContent in the README";
		std::ofstream(dir + "/product/fetch.cmake") << *snippet;
		ASSERT_NO_FATAL_FAILURE(vendor_a_release());
	}

	ASSERT_NO_FATAL_FAILURE(tool(CTEST_COMMAND, {"--build-and-test",
	    dir + "/product", dir + "/build",
	    "--build-generator", CMAKE_GENERATOR,
	    "--build-makeprogram", CMAKE_MAKE_PROGRAM,
	    "--build-project", "product",
	    "--build-options", "--no-warn-unused-cli",
	    std::string("-DPRODUCT_TAKES_IN=") + p.how,
	    "-DACCESS_CHECK_SOURCE_DIR=" SOURCE_DIR,
	    "-DACCESS_CHECK_RPATH=" ACCESS_CHECK_RPATH,
	    std::string("-DCMAKE_BUILD_TYPE=") + p.build_type,
	    std::string("-DACCESS_CHECK_INSTALL=") + (p.installs ? "ON" : "OFF"),
	    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
	    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
	    "-DCMAKE_CXX_FLAGS=" CXX_FLAGS,
	    "-DCMAKE_EXE_LINKER_FLAGS=" EXE_LINKER_FLAGS,
	    "-DCMAKE_INSTALL_PREFIX=" + prefix,
	    "--test-command", CTEST_COMMAND}));
	EXPECT_NE(output.find("0 tests failed out of 2\n"), std::string::npos)
	    << "the product's two tests, and none of the command's:\n"
	    << output;
	EXPECT_EQ(output.find("CMake Warning"), std::string::npos) << output;
	EXPECT_EQ(cached("CMAKE_BUILD_TYPE"), p.build_type);
	for (const fs::directory_entry &e :
	    fs::recursive_directory_iterator(dir + "/build")) {
		const std::string name = e.path().filename();
		EXPECT_NE(name, "CPackConfig.cmake") << "packages: " << e.path();
		EXPECT_FALSE(name == "bench" &&
		    fs::exists(e.path() / "cmake_install.cmake"))
		    << "the benchmark: " << e.path();
	}
	EXPECT_EQ(cached("CMAKE_PROJECT_VERSION"), "(not in the cache)")
	    << "the next configure would give the product our version";

	std::vector<std::string> env = tool_env();
	env.push_back("DESTDIR=" + dir + "/stage");
	ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, {"--install", "build"},
	    env));
	const std::string command = dir + "/stage" + prefix + "/" +
	    INSTALL_BINDIR + "/access-check";
	const std::string page = dir + "/stage" + prefix + "/" +
	    INSTALL_MANDIR + "/man1/access-check.1";
	// Not in the product's own doc folder, where its LICENSE would be.
	const std::string license = dir + "/stage" + prefix +
	    "/share/doc/access-check/LICENSE";
	const std::string product = dir + "/stage" + prefix + "/" +
	    INSTALL_BINDIR + "/product";
	EXPECT_EQ(access(product.c_str(), X_OK), 0) << product;
	if (!p.installs) {
		for (const std::string &ours : {command, page, license})
			EXPECT_NE(access(ours.c_str(), F_OK), 0) << ours;
		return;
	}
	EXPECT_EQ(access(page.c_str(), R_OK), 0) << page;
	EXPECT_EQ(access(license.c_str(), R_OK), 0) << license;
	expect_libc_alone_with_product_rpath(command);
	expect_hardened(command, p.fortified && CXX_FORTIFIES_FPRINTF);
	EXPECT_EQ(run(command, {{"access-check", "-r", page}, "/", {},
	    Ids::own}).status, 0);
	EXPECT_EQ(run(command, {{"access-check", "-f", page + ".missing"}, "/",
	    {}, Ids::own}).status, 255);
}

INSTANTIATE_TEST_SUITE_P(TakesIn, Product, testing::Values(
    TakeIn{"add_subdirectory", "add_subdirectory", "", false},
    TakeIn{"FetchContent", "FetchContent", "MinSizeRel", true},
    TakeIn{"add_subdirectory_without_install", "add_subdirectory", "", false,
	false}),
    [](const testing::TestParamInfo<TakeIn> &p) {
	    return std::string(p.param.name);
    });

}
