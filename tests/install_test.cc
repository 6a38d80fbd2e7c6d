// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child.h"
#include "elf.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// Installs the build into a scratch DESTDIR and checks what lands there: files and modes, the
// command's loader entries and exit statuses, and the man page's text and rendering. The fixture
// installs once per suite and its tests only read the shared result, so they can run in any order.
// Paths are kept as the prefix names them and turned into real ones by putting the scratch folder
// in front. A separate test configures, builds and installs with other folder names.
const std::string prefix = "/opt/access-check-test-prefix";
const std::string command = prefix + "/" + INSTALL_BINDIR + "/access-check";
const std::string man_page = prefix + "/" + INSTALL_MANDIR +
    "/man1/access-check.1";
const std::string docs = prefix + "/" + INSTALL_DOCDIR;

// One install into a fresh DESTDIR, with a prefix of its own, for the suite.
class Installed : public testing::Test {
protected:
	static void
	SetUpTestSuite()
	{
		destdir = make_scratch_dir();
		// An empty DESTDIR would send the install to the real prefix, so nothing is run; SetUp
		// then fails each test.
		if (destdir.empty())
			return;
		// Under a packager's umask that would leave folders 0775.
		std::vector<std::string> env = tool_env();
		env.push_back("DESTDIR=" + destdir);
		// The first argument after the script becomes $0, here cmake, and the rest become "$@".
		// With exec, the status is cmake's own.
		install = run("/bin/sh", {{"sh", "-c",
		    "umask 002 && exec \"$0\" \"$@\"", CMAKE_COMMAND,
		    "--install", BUILD_DIR, "--prefix", prefix}, ".", env,
		    Ids::own});
	}

	static void
	TearDownTestSuite()
	{
		remove_tree(destdir);
	}

	void
	SetUp() override
	{
		ASSERT_NE(destdir, "");
		ASSERT_EQ(install.status, 0) << install.out << install.err;
	}

	static std::string
	staged(const std::string &path)
	{
		return destdir + path;
	}

	inline static std::string destdir;
	inline static Outcome install{-1, {}, {}};
};

TEST_F(Installed, TheCommandItsManPageLicenseAndChangelogAndNothingElse)
{
	// The match is exact both ways: a missing file, an extra one or another mode fails it.
	EXPECT_THAT(files_below(destdir), testing::UnorderedElementsAre(
	    testing::Pair(command, 0755u), testing::Pair(man_page, 0644u),
	    testing::Pair(docs + "/LICENSE", 0644u),
	    testing::Pair(docs + "/CHANGELOG", 0644u)));
	EXPECT_NE(access(prefix.c_str(), F_OK), 0)
	    << "the prefix itself was written, not the one under DESTDIR";
}

TEST_F(Installed, FoldersAre0755)
{
	std::error_code ec;
	// The walk covers what lies below opt, not opt itself. If opt cannot be opened the loop has
	// nothing to visit, and ec tells of it at the end.
	for (const fs::directory_entry &e :
	    fs::recursive_directory_iterator(destdir + "/opt", ec)) {
		// The entry's own status is taken, so a link to a folder does not count as a folder.
		fs::file_status st = e.symlink_status(ec);
		if (st.type() == fs::file_type::directory) {
			EXPECT_EQ(static_cast<unsigned>(st.permissions()), 0755u)
			    << e.path();
		}
	}
	EXPECT_FALSE(ec) << ec.message();
}

TEST_F(Installed, CommandKeepsItsLoaderEntries)
{
	SKIP_WHERE_SANITIZED();
	expect_libc_alone_with_product_rpath(staged(command));
}

TEST_F(Installed, CommandAnswers)
{
	EXPECT_EQ(run(staged(command), {{"access-check", "-r",
	    staged(man_page)}, "/", {}, Ids::own}).status, 0);
	EXPECT_EQ(run(staged(command), {{"access-check", "-f",
	    staged(prefix + "/missing")}, "/", {}, Ids::own}).status, 255);
}

// The page's footer names the release, as the packages do.
TEST_F(Installed, ManPageNamesTheVersionBuilt)
{
	std::ifstream page(staged(man_page));
	std::string line;
	// Without an .Os line the loop ends with the file, and what line then holds fails the
	// comparison.
	while (std::getline(page, line) && line.rfind(".Os", 0) != 0)
		;
	EXPECT_EQ(line, ".Os access-check " ACCESS_CHECK_VERSION);
}

// groff 1.22 and 1.23 head it alike.
TEST_F(Installed, ManPageIsHeadedGeneralCommandsManual)
{
	if (*GROFF == '\0')
		GTEST_SKIP() << "groff is not installed";
	// -P hands -cbou to the terminal driver, which then writes neither colour escapes nor
	// overstrikes, so the heading can be matched as plain text.
	Outcome o = run(GROFF, {{"groff", "-mandoc", "-Tascii", "-P-cbou",
	    staged(man_page)}, "/", tool_env(), Ids::own});
	ASSERT_EQ(o.status, 0) << o.err;
	EXPECT_THAT(o.out.substr(0, o.out.find('\n')), testing::MatchesRegex(
	    "ACCESS-CHECK\\(1\\) +General Commands Manual +ACCESS-CHECK\\(1\\)"));
}

// A program that formats or checks the page. An empty path means it is not installed; args go
// before the page's path.
struct Renderer {
	const char *name;
	const char *path;
	std::vector<std::string> args;
};

void
PrintTo(const Renderer &r, std::ostream *os)
{
	*os << r.name << " (" << (*r.path ? r.path : "not installed") << ")";
}

// Inherits the suite set-up too, so this suite makes an install of its own, replacing destdir and
// install.
class ManPage : public Installed,
    public testing::WithParamInterface<Renderer> {};

TEST_P(ManPage, RendersWithoutWarnings)
{
	const Renderer &r = GetParam();
	if (*r.path == '\0')
		GTEST_SKIP() << r.name << " is not installed";
	std::vector<std::string> args = r.args;
	args.push_back(staged(man_page));
	Outcome o = run(r.path, {argv_of(r.name, args), "/", tool_env(),
	    Ids::own});
	EXPECT_EQ(o.status, 0);
	// -z keeps groff from printing the page and -Tlint makes mandoc print only its messages, so
	// any output is a complaint.
	EXPECT_EQ(o.out + o.err, "");
}

INSTANTIATE_TEST_SUITE_P(Installed, ManPage, testing::Values(
    Renderer{"groff", GROFF, {"-mandoc", "-ww", "-z"}},
    Renderer{"mandoc", MANDOC, {"-Tlint", "-Wwarning"}}),
    [](const testing::TestParamInfo<Renderer> &p) {
	    // This becomes part of the test's name, so a renderer's name must be unique and hold only
	    // letters, digits and underscores.
	    return std::string(p.param.name);
    });

// The GNUInstallDirs folders, given other values, move what is installed.
TEST(InstallDirs, MoveWhatIsInstalled)
{
	const std::string dir = make_scratch_dir();
	ASSERT_NE(dir, "");
	std::vector<std::string> env = tool_env();
	Outcome o = run(CMAKE_COMMAND, {{"cmake", "-S", SOURCE_DIR, "-B",
	    dir + "/build", "-DBUILD_TESTING=OFF",
	    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER, "-DCMAKE_INSTALL_BINDIR=xbin",
	    "-DCMAKE_INSTALL_MANDIR=xdata/xman",
	    "-DCMAKE_INSTALL_DOCDIR=xdata/xdoc"}, dir, env, Ids::own});
	// Each step runs only if the one before it succeeded, so o ends up holding the first failure,
	// or the install's outcome.
	if (o.status == 0)
		o = run(CMAKE_COMMAND, {{"cmake", "--build", dir + "/build"}, dir,
		    env, Ids::own});
	// Added after the build, so only the install step sees it.
	env.push_back("DESTDIR=" + dir + "/stage");
	if (o.status == 0)
		o = run(CMAKE_COMMAND, {{"cmake", "--install", dir + "/build",
		    "--prefix", "/p"}, dir, env, Ids::own});
	// These are EXPECTs, not ASSERTs, so that a failure still reaches remove_tree.
	EXPECT_EQ(o.status, 0) << o.out << o.err;
	EXPECT_THAT(files_below(dir + "/stage"), testing::UnorderedElementsAre(
	    testing::Pair("/p/xbin/access-check", 0755u),
	    testing::Pair("/p/xdata/xman/man1/access-check.1", 0644u),
	    testing::Pair("/p/xdata/xdoc/LICENSE", 0644u),
	    testing::Pair("/p/xdata/xdoc/CHANGELOG", 0644u)));
	remove_tree(dir);
}

}
