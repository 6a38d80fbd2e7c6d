// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child.h"
#include "documents.h"
#include "elf.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

const std::string prefix = "/opt/access-check-test-product";
const std::string release = "access-check-" ACCESS_CHECK_VERSION "-"
    ACCESS_CHECK_PACKAGE_RELEASE;

// GNUInstallDirs folders of the product's own, none of them a default, and
// a doc folder outside its data folder.
const std::pair<const char *, const char *> own_folders[] = {
    {"BINDIR", "pbin"}, {"MANDIR", "pman/m"}, {"DATAROOTDIR", "pdata"},
    {"DOCDIR", "pdoc/x"}};

// What project() caches when it is the first to give a version; the next
// configure would give it to a product that gives none.
const char *const version_entries[] = {"CMAKE_PROJECT_VERSION",
    "CMAKE_PROJECT_VERSION_MAJOR", "CMAKE_PROJECT_VERSION_MINOR",
    "CMAKE_PROJECT_VERSION_PATCH", "CMAKE_PROJECT_VERSION_TWEAK"};

// Each entry of a build folder's cache, by name, with its value.
std::map<std::string, std::string>
cache_of(const std::string &build)
{
	std::map<std::string, std::string> entries;
	std::ifstream cache(build + "/CMakeCache.txt");
	for (std::string line; std::getline(cache, line);) {
		size_t colon = line.find(':'), equals = line.find('=');
		if (line.empty() || line[0] == '#' || line.rfind("//", 0) == 0 ||
		    colon == std::string::npos || equals == std::string::npos ||
		    equals < colon)
			continue;
		entries[line.substr(0, colon)] = line.substr(equals + 1);
	}
	return entries;
}

// NAME=VALUE lines of a file, by name.
std::map<std::string, std::string>
assignments_in(const std::string &path)
{
	std::map<std::string, std::string> values;
	std::ifstream in(path);
	for (std::string line; std::getline(in, line);)
		if (size_t equals = line.find('='); equals != std::string::npos)
			values[line.substr(0, equals)] = line.substr(equals + 1);
	return values;
}

// The cache entries CMake itself adds for the tree, whose names are not
// ours: project()'s, CheckPIESupported's and GNUInstallDirs'.  A name
// that ends in '*' is the start of names.
const std::vector<std::string> entries_cmake_adds = {
    "access-check_BINARY_DIR", "access-check_SOURCE_DIR",
    "access-check_IS_TOP_LEVEL", "CMAKE_CXX_LINK_PIE_SUPPORTED",
    "CMAKE_CXX_LINK_NO_PIE_SUPPORTED", "CMAKE_INSTALL_*",
    "_GNUInstallDirs_LAST_CMAKE_INSTALL_PREFIX"};

bool
named_by(const std::string &entry, const std::vector<std::string> &names)
{
	return std::any_of(names.begin(), names.end(),
	    [&](const std::string &name) {
		    return name.back() == '*' ?
			entry.rfind(name.substr(0, name.size() - 1), 0) == 0 :
			entry == name;
	    });
}

bool
prefixed_as_ours(const std::string &entry)
{
	for (const char *ours : {"ACCESS_CHECK_", "access_check_",
	    "access-check_"})
		if (entry.rfind(ours, 0) == 0)
			return true;
	return false;
}

// The program a shell would run by this name from the suite's PATH; empty
// where there is none.
std::string
on_path(const std::string &name)
{
	const char *path = std::getenv("PATH");
	const std::string folders = path ? path : "/usr/bin:/bin";
	for (size_t start = 0, end; start <= folders.size(); start = end + 1) {
		end = std::min(folders.find(':', start), folders.size());
		const std::string folder = folders.substr(start, end - start);
		const std::string file = folder + "/" + name;
		std::error_code ec;
		if (folder.rfind('/', 0) == 0 && fs::is_regular_file(file, ec) &&
		    access(file.c_str(), X_OK) == 0)
			return file;
	}
	return "";
}

struct TakeIn {
	const char *name;
	const char *how;	// add_subdirectory or FetchContent
	const char *build_type;
	bool fortified;
	bool installs = true;	// ACCESS_CHECK_INSTALL
	bool own_folders = false;	// GNUInstallDirs folders of its own
};

void
PrintTo(const TakeIn &p, std::ostream *os)
{
	*os << p.how << ", build type \"" << p.build_type << "\""
	    << (p.installs ? "" : ", ACCESS_CHECK_INSTALL=OFF")
	    << (p.own_folders ? ", folders of its own" : "");
}

// The product fixture, copied into the scratch folder, built by ctest
// --build-and-test with the suite's own generator, compiler and flags.
class Product : public ScratchTest,
    public testing::WithParamInterface<TakeIn> {
protected:
	// cmake (or ctest) args..., which must succeed.
	void
	tool(const std::string &path, const std::vector<std::string> &args,
	    std::vector<std::string> env = tool_env())
	{
		Outcome r = run(path, {argv_of(path, args), dir, env,
		    Ids::own});
		ASSERT_EQ(r.status, 0) << path << ":\n" << r.out << r.err;
		output = r.out;
	}

	// How the product is configured, taking in what it is told to.
	std::vector<std::string>
	options(const std::string &takes_in) const
	{
		const TakeIn &p = GetParam();
		std::vector<std::string> o = {"--no-warn-unused-cli",
		    "-DPRODUCT_TAKES_IN=" + takes_in,
		    "-DACCESS_CHECK_RPATH=" ACCESS_CHECK_RPATH,
		    std::string("-DCMAKE_BUILD_TYPE=") + p.build_type,
		    std::string("-DACCESS_CHECK_INSTALL=") +
		    (p.installs ? "ON" : "OFF"),
		    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
		    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
		    "-DCMAKE_CXX_FLAGS=" CXX_FLAGS,
		    "-DCMAKE_EXE_LINKER_FLAGS=" EXE_LINKER_FLAGS,
		    "-DCMAKE_INSTALL_PREFIX=" + prefix};
		if (p.own_folders)
			for (const auto &[folder, value] : own_folders)
				o.push_back(std::string("-DCMAKE_INSTALL_") +
				    folder + "=" + value);
		return o;
	}

	std::string
	cached(const std::string &entry) const
	{
		const std::map<std::string, std::string> cache =
		    cache_of(dir + "/build");
		auto e = cache.find(entry);
		return e != cache.end() ? e->second : "(not in the cache)";
	}

	// What a release gives a product that keeps it in vendor/: the tree,
	// under one top folder, and its SHA256SUMS.  Skips where the tree is
	// not a git checkout.
	void
	vendor_a_release()
	{
		const fs::path vendor = dir + "/product/vendor";
		const fs::path top = vendor / release;
		std::vector<std::string> files;
		ASSERT_NO_FATAL_FAILURE(tree_as_git_sees_it(files));
		if (IsSkipped())
			return;
		for (const std::string &file : files) {
			fs::create_directories((top / file).parent_path());
			fs::copy(fs::path(SOURCE_DIR) / file, top / file,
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

	// The files of the tree as git sees them, what is committed and what
	// is not yet, without what git ignores; and without a file deleted but
	// not yet staged, or a CMake build folder (one that holds a
	// CMakeCache.txt), which git lists where nothing ignores it.
	void
	tree_as_git_sees_it(std::vector<std::string> &files)
	{
		std::error_code ec;
		if (!fs::exists(SOURCE_DIR "/.git", ec))
			GTEST_SKIP() << SOURCE_DIR " is not a git checkout";
		const std::string git = on_path("git");
		if (git.empty())
			GTEST_SKIP() << "git is not installed";
		// The suite builds and runs the tree whoever owns it; git would
		// refuse to read it for another owner.
		Outcome o = run(git, {{"git", "-c", "safe.directory=" SOURCE_DIR,
		    "-C", SOURCE_DIR, "ls-files", "-z", "--cached", "--others",
		    "--exclude-standard"}, dir, tool_env(), Ids::own});
		ASSERT_EQ(o.status, 0) << o.err;
		std::map<fs::path, bool> built_in;
		auto is_build_folder = [&](const fs::path &folder) {
			auto known = built_in.find(folder);
			if (known == built_in.end())
				known = built_in.emplace(folder,
				    fs::exists(fs::path(SOURCE_DIR) / folder /
				    "CMakeCache.txt", ec)).first;
			return known->second;
		};
		for (size_t start = 0, end; (end = o.out.find('\0', start)) !=
		    std::string::npos; start = end + 1) {
			const fs::path file = o.out.substr(start, end - start);
			bool left_out = !fs::exists(fs::symlink_status(
			    fs::path(SOURCE_DIR) / file, ec));
			for (fs::path folder = file.parent_path();
			    !left_out && !folder.empty();
			    folder = folder.parent_path())
				left_out = is_build_folder(folder);
			if (!left_out)
				files.push_back(file);
		}
		EXPECT_NE(std::find(files.begin(), files.end(),
		    "CMakeLists.txt"), files.end())
		    << "git lists no CMakeLists.txt:\n" << o.out;
	}

	// Each entry the tree adds to the product's cache, against the same
	// product configured alone, is ours by its name or one CMake adds.  A product that takes the tree in by FetchContent
	// has that module's entries too, which all begin FETCHCONTENT_.
	void
	expect_only_entries_ours_or_cmakes()
	{
		const bool fetches =
		    std::string(GetParam().how) == "FetchContent";
		std::vector<std::string> args = {"-S", dir + "/product", "-B",
		    dir + "/alone", "-G", CMAKE_GENERATOR,
		    "-DCMAKE_MAKE_PROGRAM=" CMAKE_MAKE_PROGRAM};
		for (const std::string &o : options("nothing"))
			args.push_back(o);
		ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, args));
		const std::map<std::string, std::string> alone =
		    cache_of(dir + "/alone");
		ASSERT_NE(alone.count("CMAKE_CXX_COMPILER"), 0u) << "no cache";
		for (const auto &[entry, value] : cache_of(dir + "/build")) {
			if (alone.count(entry) != 0 ||
			    (fetches && entry.rfind("FETCHCONTENT_", 0) == 0))
				continue;
			EXPECT_TRUE(prefixed_as_ours(entry) ||
			    named_by(entry, entries_cmake_adds))
			    << entry << "=" << value << ": neither ours by its "
			    << "name nor among those CMake adds: "
			    << testing::PrintToString(entries_cmake_adds);
		}
	}

	// The README's options, in its table's order: the last of them, as
	// many as its sentence counts, a product that takes the tree in lacks,
	// and it has every other.
	void
	expect_the_options_the_readme_counts()
	{
		std::string readme = tree_file("README.md");
		std::vector<std::string> names;
		std::istringstream lines(readme);
		for (std::string line; std::getline(lines, line);)
			if (line.rfind("| `ACCESS_CHECK_", 0) == 0)
				names.push_back(line.substr(3,
				    line.find('`', 3) - 3));
		std::replace(readme.begin(), readme.end(), '\n', ' ');
		static const char *const counts[] = {"one", "two", "three",
		    "four", "five", "six", "seven", "eight", "nine", "ten"};
		std::size_t last = 0;
		for (std::size_t i = 0; i < std::size(counts); i++)
			if (readme.find(std::string("The last ") + counts[i] +
			    " exist only when this tree is the top-level project") !=
			    std::string::npos)
				last = i + 1;
		ASSERT_NE(last, 0u) << "the README counts no options of the "
		    << "top level alone";
		ASSERT_LE(last, names.size());
		for (std::size_t i = 0; i < names.size(); i++)
			EXPECT_EQ(cached(names[i]) == "(not in the cache)",
			    i >= names.size() - last) << names[i] << ": the "
			    << "README gives the last " << last << " of "
			    << testing::PrintToString(names) << " to the top "
			    << "level alone";
	}

	std::string output;
};

TEST_P(Product, BuildsAndInstallsTheCommandBesideItsOwnTargets)
{
	const TakeIn &p = GetParam();
	fs::copy(PRODUCT_SOURCE_DIR, dir + "/product",
	    fs::copy_options::recursive);
	// The README's text, with what it takes in where the text says.
	std::string take_in;
	if (std::string(p.how) == "FetchContent") {
		take_in = document_block("README.md", "fetchcontent");
		ASSERT_NO_FATAL_FAILURE(vendor_a_release());
		if (IsSkipped())
			return;
	} else {
		take_in = document_block("README.md", "add-subdirectory");
		fs::create_directory_symlink(SOURCE_DIR,
		    dir + "/product/access-check");
	}
	ASSERT_NE(take_in, "");
	std::ofstream(dir + "/product/take-in.cmake") << take_in;

	std::vector<std::string> build_and_test = {"--build-and-test",
	    dir + "/product", dir + "/build",
	    "--build-generator", CMAKE_GENERATOR,
	    "--build-makeprogram", CMAKE_MAKE_PROGRAM,
	    "--build-project", "product", "--build-options"};
	for (const std::string &o : options(p.how))
		build_and_test.push_back(o);
	build_and_test.insert(build_and_test.end(), {"--test-command",
	    CTEST_COMMAND});
	ASSERT_NO_FATAL_FAILURE(tool(CTEST_COMMAND, build_and_test));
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
	for (const char *entry : version_entries)
		EXPECT_EQ(cached(entry), "(not in the cache)") << entry
		    << ": the next configure would give the product our version";
	ASSERT_NO_FATAL_FAILURE(expect_only_entries_ours_or_cmakes());
	ASSERT_NO_FATAL_FAILURE(expect_the_options_the_readme_counts());

	std::vector<std::string> env = tool_env();
	env.push_back("DESTDIR=" + dir + "/stage");
	ASSERT_NO_FATAL_FAILURE(tool(CMAKE_COMMAND, {"--install", "build"},
	    env));
	// Where the product's own GNUInstallDirs folders put each file, and
	// the license and changelog where the README says, below its data
	// folder whatever its doc folder.
	std::map<std::string, std::string> folders =
	    assignments_in(dir + "/build/install-folders");
	for (const auto &[folder, value] : own_folders) {
		ASSERT_NE(folders[folder], "") << folder << ", install-folders";
		if (p.own_folders) {
			EXPECT_EQ(folders[folder], value) << folder;
		}
	}
	const std::string command = prefix + "/" + folders["BINDIR"] +
	    "/access-check";
	const std::string page = prefix + "/" + folders["MANDIR"] +
	    "/man1/access-check.1";
	const std::string docs = prefix + "/" + folders["DATAROOTDIR"] +
	    "/doc/access-check";
	std::map<std::string, unsigned> expected = {
	    {prefix + "/" + folders["BINDIR"] + "/product", 0755u},
	    {prefix + "/" + folders["DOCDIR"] + "/main.cc", 0644u}};
	if (p.installs)
		expected.insert({{command, 0755u}, {page, 0644u},
		    {docs + "/LICENSE", 0644u}, {docs + "/CHANGELOG", 0644u}});
	EXPECT_THAT(files_below(dir + "/stage"), testing::ContainerEq(expected))
	    << "the product's folders: " << testing::PrintToString(folders);
	if (!p.installs)
		return;
	const std::string staged = dir + "/stage";
	expect_libc_alone_with_product_rpath(staged + command);
	expect_hardened(staged + command, p.fortified && CXX_FORTIFIES_FPRINTF);
	EXPECT_EQ(run(staged + command, {{"access-check", "-r", staged + page},
	    "/", {}, Ids::own}).status, 0);
	EXPECT_EQ(run(staged + command, {{"access-check", "-f",
	    staged + page + ".missing"}, "/", {}, Ids::own}).status, 255);
}

// A product's maintainer reads in the README which entries are CMake's.
TEST(Readme, NamesEachCacheEntryCMakeAddsForTheTree)
{
	const std::vector<std::string> spans = code_spans(tree_file("README.md"));
	for (const std::string &entry : entries_cmake_adds)
		EXPECT_NE(std::find(spans.begin(), spans.end(), entry), spans.end())
		    << entry;
}

INSTANTIATE_TEST_SUITE_P(TakesIn, Product, testing::Values(
    TakeIn{"add_subdirectory", "add_subdirectory", "", false},
    TakeIn{"add_subdirectory_into_its_own_folders", "add_subdirectory", "",
	false, true, true},
    TakeIn{"FetchContent", "FetchContent", "MinSizeRel", true, true, true},
    TakeIn{"add_subdirectory_without_install", "add_subdirectory", "", false,
	false, true}),
    [](const testing::TestParamInfo<TakeIn> &p) {
	    return std::string(p.param.name);
    });

}
