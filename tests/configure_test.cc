// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child.h"
#include "elf.h"
#include "scratch.h"

namespace {

// The system's library folders, in the order the README gives them, ahead
// of the product's.
const std::string system_folders = "/lib64:/usr/lib64:/lib:/usr/lib:";

// One build folder, configured again for each value: quick once the
// compiler is known.
class Configure : public ScratchTest {
protected:
	Outcome
	configure(const std::vector<std::string> &definitions) const
	{
		return configure_in(dir + "/build", definitions);
	}

	Outcome
	configure_in(const std::string &build,
	    const std::vector<std::string> &definitions) const
	{
		std::vector<std::string> argv = {"cmake", "-S", SOURCE_DIR, "-B",
		    build, "-DBUILD_TESTING=OFF",
		    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
		    "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"};
		argv.insert(argv.end(), definitions.begin(), definitions.end());
		return run(CMAKE_COMMAND, {argv, dir, tool_env(), Ids::own});
	}

	// cpack in a build folder, as the packaging notes run it.
	Outcome
	cpack(const std::string &build,
	    const std::vector<std::string> &options) const
	{
		std::vector<std::string> argv = {"cpack"};
		argv.insert(argv.end(), options.begin(), options.end());
		return run(CPACK_COMMAND, {argv, build, tool_env(), Ids::own});
	}

	// cpack, by all the folder's generators and by each alone, refuses
	// before it builds or writes anything, and says why.
	void
	expect_cpack_refuses(const std::string &build,
	    const std::vector<std::string> &options, const std::string &why)
	{
		const std::map<std::string, unsigned> before = files_below(build);
		for (const std::vector<std::string> &generator :
		    {std::vector<std::string>{}, {"-G", "DEB"}, {"-G", "RPM"}}) {
			std::vector<std::string> all = options;
			all.insert(all.end(), generator.begin(), generator.end());
			const std::string shown = build + " " +
			    testing::PrintToString(all);
			Outcome o = cpack(build, all);
			EXPECT_NE(o.status, 0) << shown;
			EXPECT_THAT(words(o.err), testing::HasSubstr(words(why)))
			    << shown << ":\n" << o.out << o.err;
			EXPECT_EQ(files_below(build), before) << shown;
		}
	}

	// A cache entry's value, as configured last.
	std::string
	cached(const std::string &entry) const
	{
		std::ifstream cache(dir + "/build/CMakeCache.txt");
		for (std::string line; std::getline(cache, line);)
			if (line.rfind(entry + ":", 0) == 0)
				return line.substr(line.find('=') + 1);
		return "(not in the cache)";
	}

	// A cache entry as CMake writes it: its description, whose lines
	// CMake wraps and begins with //, then its name, type and value.
	std::string
	cache_entry(const std::string &entry) const
	{
		std::ifstream cache(dir + "/build/CMakeCache.txt");
		std::string description;
		for (std::string line; std::getline(cache, line);) {
			if (line.rfind(entry + ":", 0) == 0)
				return "//" + description + "\n" + line;
			if (line.rfind("//", 0) == 0)
				description += line.substr(2);
			else
				description.clear();
		}
		return "(not in the cache)";
	}

	// The command, built in the build folder configured last.
	Outcome
	build_command() const
	{
		return run(CMAKE_COMMAND, {{"cmake", "--build", dir + "/build",
		    "--target", "access_check"}, dir, tool_env(), Ids::own});
	}

	// How the command's source is compiled, as configured last.
	std::string
	compile_command() const
	{
		std::ifstream commands(dir + "/build/compile_commands.json");
		for (std::string line; std::getline(commands, line);)
			if (line.find("\"command\"") != std::string::npos &&
			    line.find("access-check.cc") != std::string::npos)
				return line;
		return "(none)";
	}

	// Text as words: each run of spaces and line breaks as one space, so
	// that CMake's message compares without the breaks it wraps it at,
	// the indent it gives each line, or the blank line it makes of a
	// line break in a value.
	static std::string
	words(const std::string &text)
	{
		std::string spaced;
		for (char c : text)
			if (c != ' ' && c != '\n')
				spaced += c;
			else if (spaced.empty() || spaced.back() != ' ')
				spaced += ' ';
		return spaced;
	}

	// Each value refused, with a message that names it and says why.
	void
	expect_refused(const std::string &variable,
	    const std::vector<std::string> &values, const std::string &why)
	{
		for (const std::string &value : values) {
			Outcome o = configure({"-D" + variable + "=" + value});
			EXPECT_NE(o.status, 0) << value;
			EXPECT_THAT(words(o.err), testing::HasSubstr(words(
			    variable + " is \"" + value + "\": " + why)))
			    << o.err;
		}
	}

	void
	expect_taken(const std::string &variable,
	    const std::vector<std::string> &values)
	{
		for (const std::string &value : values) {
			Outcome o = configure({"-D" + variable + "=" + value});
			EXPECT_EQ(o.status, 0) << value << ":\n" << o.err;
		}
	}
};

// Configured as the suite was, tests and all, CMake warns of nothing: a
// warning of its own, or of a module's, a policy's or a deprecation.
TEST_F(Configure, WarnsOfNothingAsTheSuiteIsConfigured)
{
	Outcome o = configure({"-DBUILD_TESTING=ON", "-G", CMAKE_GENERATOR,
	    "-DCMAKE_MAKE_PROGRAM=" CMAKE_MAKE_PROGRAM,
	    "-DCMAKE_CXX_FLAGS=" CXX_FLAGS,
	    "-DCMAKE_EXE_LINKER_FLAGS=" EXE_LINKER_FLAGS});
	ASSERT_EQ(o.status, 0) << o.err;
	EXPECT_THAT(o.out + o.err, testing::Not(testing::HasSubstr("Warning")))
	    << o.out << o.err;
}

// The build folder's manual is made at configure, from the tree's: the
// generator's own list of what configures again names it.
TEST_F(Configure, ConfiguresAgainOnceTheManualChanges)
{
	Outcome o = configure({"-G", "Unix Makefiles"});
	ASSERT_EQ(o.status, 0) << o.err;
	std::ifstream in(dir + "/build/CMakeFiles/Makefile.cmake");
	std::string text, line;
	bool listing = false;
	while (std::getline(in, line)) {
		if (line == "set(CMAKE_MAKEFILE_DEPENDS")
			listing = true;
		else if (line == "  )")
			listing = false;
		else if (listing)
			text += line + "\n";
	}
	EXPECT_THAT(text, testing::HasSubstr(
	    "  \"" SOURCE_DIR "/man/access-check.1\"\n")) << text;
}

// Without GoogleTest the command builds and installs, and configure says
// in one line that the tests are off and what to install.
TEST_F(Configure, WithoutGoogleTestBuildsTheCommandAndSaysTheTestsAreOff)
{
	Outcome o = configure({"-DBUILD_TESTING=ON",
	    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
	ASSERT_EQ(o.status, 0) << o.err;
	EXPECT_THAT(o.out, testing::HasSubstr("\n-- access-check: the tests are "
	    "off, as GoogleTest 1.10 or later is not found: install what "
	    "tests/debian-packages lists\n")) << o.out;
	EXPECT_THAT(o.out + o.err, testing::Not(testing::HasSubstr("Warning")))
	    << o.err;
	o = run(CMAKE_COMMAND, {{"cmake", "--build", dir + "/build"}, dir,
	    tool_env(), Ids::own});
	ASSERT_EQ(o.status, 0) << o.out << o.err;
	std::vector<std::string> env = tool_env();
	env.push_back("DESTDIR=" + dir + "/stage");
	o = run(CMAKE_COMMAND, {{"cmake", "--install", dir + "/build",
	    "--prefix", "/p"}, dir, env, Ids::own});
	ASSERT_EQ(o.status, 0) << o.out << o.err;
	EXPECT_EQ(files_below(dir + "/stage").count("/p/bin/access-check"), 1u);
	o = run(CTEST_COMMAND, {{"ctest", "--test-dir", dir + "/build", "-N"},
	    dir, tool_env(), Ids::own});
	EXPECT_THAT(o.out, testing::HasSubstr("Total Tests: 0")) << o.out;
}

// GoogleTest 1.10 is the oldest the tests take, by the version its CMake
// package says.  The machine's own package is hidden, its headers and
// libraries are not.
TEST_F(Configure, TakesGoogleTestFrom110On)
{
	const std::string arch = LIBRARY_ARCHITECTURE;
	std::string hidden;
	for (const std::string &lib : {"/usr/lib/" + arch, "/lib/" + arch,
	    std::string("/usr/lib"), std::string("/usr/share")})
		hidden += lib + "/cmake/GTest;";
	for (const auto &[version, taken] : std::vector<std::pair<std::string,
	    bool>>{{"1.9.99", false}, {"1.10.0", true}, {"1.10", true}}) {
		const std::string package = dir + "/gtest-" + version;
		ASSERT_EQ(mkdir(package.c_str(), 0755), 0) << package;
		std::ofstream(package + "/GTestConfig.cmake") <<
		    "foreach(t gtest gtest_main gmock gmock_main)\n"
		    "\tadd_library(GTest::${t} INTERFACE IMPORTED)\n"
		    "endforeach()\n";
		std::ofstream(package + "/GTestConfigVersion.cmake") <<
		    "set(PACKAGE_VERSION " << version << ")\n"
		    "if(PACKAGE_VERSION VERSION_LESS PACKAGE_FIND_VERSION)\n"
		    "\tset(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
		    "else()\n"
		    "\tset(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
		    "endif()\n";
		const std::string build = dir + "/build-" + version;
		Outcome o = configure_in(build, {"-DBUILD_TESTING=ON",
		    "-DGTest_DIR=" + package, "-DCMAKE_IGNORE_PATH=" + hidden});
		ASSERT_EQ(o.status, 0) << version << ":\n" << o.err;
		EXPECT_EQ(o.out.find("the tests are off") == std::string::npos,
		    taken) << version << ":\n" << o.out;
		o = run(CTEST_COMMAND, {{"ctest", "--test-dir", build, "-N"},
		    dir, tool_env(), Ids::own});
		EXPECT_EQ(o.out.find("Total Tests: 0") == std::string::npos,
		    taken) << version << ":\n" << o.out;
	}
}

// Folders the loader would take from the caller's working directory or
// expand by where the command lies, and a CMake list separator.
TEST_F(Configure, RefusesASearchPathTheLoaderWouldReadPerCaller)
{
	expect_refused("ACCESS_CHECK_RPATH", {"lib", "/lib::/usr/lib", "/lib:",
	    ":/lib", "$ORIGIN/../lib", "/opt/$LIB", "/lib;/usr/lib",
	    "/lib:/opt/$LIB", "/lib:$ORIGIN/../lib"},
	    "it must be");
}

// The search path of a build given no folder of its own, as the README
// states it.  Another product changes this line as well as the default in
// CMakeLists.txt.
const char default_rpath[] = "/lib64:/usr/lib64:/lib:/usr/lib:/opt/dastrel/lib";

// A new build folder, given none of the three: the system's folders, then
// the product's, in the command as built, and the packages in the
// product's folder.
TEST_F(Configure, ADefaultBuildsCommandCarriesTheProductsSearchPath)
{
	Outcome o = configure({});
	ASSERT_EQ(o.status, 0) << o.err;
	o = build_command();
	ASSERT_EQ(o.status, 0) << o.out << o.err;
	const LoaderView view = read_loader_view(dir + "/build/access-check");
	EXPECT_THAT(view.rpath, testing::ElementsAre(default_rpath));
	EXPECT_THAT(view.runpath, testing::IsEmpty());
	EXPECT_EQ(cached("ACCESS_CHECK_RPATH"), default_rpath);
	const std::string product = cached("ACCESS_CHECK_PRODUCT_PREFIX");
	EXPECT_EQ(system_folders + product + "/lib", default_rpath);
	EXPECT_EQ(cached("ACCESS_CHECK_PACKAGE_PREFIX"), product);
}

// Configured again with another product's folder, the entries whose
// defaults it gives follow it, unless they were given.  Configure says, in
// one line, which given value it keeps and how to drop it; -U drops it.
// Each step configures the same folder again.
TEST_F(Configure, AReconfiguredFolderFollowsTheProductsFolderUnlessGiven)
{
	const std::string beta = system_folders + "/opt/beta/lib";
	const std::string gamma = system_folders + "/opt/gamma/lib";
	const std::string delta = system_folders + "/opt/delta/lib";
	const std::string keeps_rpath = "-- access-check: ACCESS_CHECK_RPATH "
	    "keeps ";
	const std::string keeps_prefix = "-- access-check: "
	    "ACCESS_CHECK_PACKAGE_PREFIX keeps ";
	struct {
		std::vector<std::string> given;
		std::string rpath;
		const char *package_prefix;
		std::vector<std::string> said;
	} steps[] = {
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/alpha"},
		    system_folders + "/opt/alpha/lib", "/opt/alpha", {}},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/beta"}, beta, "/opt/beta",
		    {}},
		{{"-DACCESS_CHECK_RPATH=/usr/lib:/srv/lib"}, "/usr/lib:/srv/lib",
		    "/opt/beta", {}},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/gamma"},
		    "/usr/lib:/srv/lib", "/opt/gamma",
		    {keeps_rpath + "\"/usr/lib:/srv/lib\", as it was given: "
		    "-UACCESS_CHECK_RPATH gives it the default, \"" + gamma +
		    "\"\n"}},
		{{"-DACCESS_CHECK_RPATH=", "-DACCESS_CHECK_PACKAGE_PREFIX=/srv/a/b"},
		    "", "/srv/a/b", {}},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/delta"}, "", "/srv/a/b",
		    {keeps_rpath + "\"\", as it was given: -UACCESS_CHECK_RPATH "
		    "gives it the default, \"" + delta + "\"\n",
		    keeps_prefix + "\"/srv/a/b\", as it was given: "
		    "-UACCESS_CHECK_PACKAGE_PREFIX gives it the default, "
		    "\"/opt/delta\"\n"}},
		{{"-UACCESS_CHECK_RPATH", "-UACCESS_CHECK_PACKAGE_PREFIX"}, delta,
		    "/opt/delta", {}},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/beta"}, beta, "/opt/beta",
		    {}},
		{{}, beta, "/opt/beta", {}},
	};
	for (const auto &step : steps) {
		const std::string shown = testing::PrintToString(step.given);
		Outcome o = configure(step.given);
		ASSERT_EQ(o.status, 0) << shown << ":\n" << o.err;
		EXPECT_EQ(cached("ACCESS_CHECK_RPATH"), step.rpath) << shown;
		EXPECT_EQ(cached("ACCESS_CHECK_PACKAGE_PREFIX"),
		    step.package_prefix) << shown;
		for (const std::string &line : step.said)
			EXPECT_THAT("\n" + o.out, testing::HasSubstr("\n" + line))
			    << shown;
		std::string unsaid = o.out;
		for (const std::string &line : step.said) {
			const size_t at = unsaid.find(line);
			if (at != std::string::npos)
				unsaid.erase(at, line.size());
		}
		EXPECT_THAT(unsaid, testing::Not(testing::HasSubstr(" keeps ")))
		    << shown << ":\n" << o.out;
	}
}

// The product's folder gives the defaults of the search path and of the
// packages' prefix; each given on its own keeps its value, an empty search
// path too.  Defaults apply where an entry is not yet cached, so each row
// starts without the three.
TEST_F(Configure, DerivesTheSearchPathAndPackagePrefixFromTheProductsFolder)
{
	struct {
		std::vector<std::string> given;
		const char *rpath;
		const char *package_prefix;
	} cases[] = {
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/acme"},
		    "/lib64:/usr/lib64:/lib:/usr/lib:/opt/acme/lib", "/opt/acme"},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/acme",
		    "-DACCESS_CHECK_RPATH=/usr/lib:/srv/lib"},
		    "/usr/lib:/srv/lib", "/opt/acme"},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/acme",
		    "-DACCESS_CHECK_RPATH="}, "", "/opt/acme"},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/acme",
		    "-DACCESS_CHECK_PACKAGE_PREFIX=/srv/a/b"},
		    "/lib64:/usr/lib64:/lib:/usr/lib:/opt/acme/lib", "/srv/a/b"},
		{{"-DACCESS_CHECK_PRODUCT_PREFIX=/opt/acme",
		    "-DACCESS_CHECK_RPATH=/usr/lib",
		    "-DACCESS_CHECK_PACKAGE_PREFIX=/srv/a/b"}, "/usr/lib",
		    "/srv/a/b"},
	};
	for (const auto &c : cases) {
		std::vector<std::string> definitions = {
		    "-UACCESS_CHECK_PRODUCT_PREFIX", "-UACCESS_CHECK_RPATH",
		    "-UACCESS_CHECK_PACKAGE_PREFIX"};
		definitions.insert(definitions.end(), c.given.begin(),
		    c.given.end());
		const std::string shown = testing::PrintToString(c.given);
		Outcome o = configure(definitions);
		ASSERT_EQ(o.status, 0) << shown << ":\n" << o.err;
		EXPECT_EQ(cached("ACCESS_CHECK_PRODUCT_PREFIX"), "/opt/acme")
		    << shown;
		EXPECT_EQ(cached("ACCESS_CHECK_RPATH"), c.rpath) << shown;
		EXPECT_EQ(cached("ACCESS_CHECK_PACKAGE_PREFIX"),
		    c.package_prefix) << shown;
		// Given with no type, as above, each is a string with its
		// description, as where it is not given.
		EXPECT_EQ(cache_entry("ACCESS_CHECK_RPATH"),
		    std::string("//Library search path recorded in the command "
		    "as DT_RPATH (empty: none)\nACCESS_CHECK_RPATH:STRING=") +
		    c.rpath) << shown;
		EXPECT_EQ(cache_entry("ACCESS_CHECK_PACKAGE_PREFIX"),
		    std::string("//Where the packages install the command\n"
		    "ACCESS_CHECK_PACKAGE_PREFIX:STRING=") + c.package_prefix)
		    << shown;
	}
}

// A product right below / would give the packages a prefix of the
// system's, which they would own and remove.
TEST_F(Configure, RefusesAProductRightBelowTheRootAsThePackagesPrefix)
{
	Outcome o = configure({"-DACCESS_CHECK_PRODUCT_PREFIX=/acme"});
	EXPECT_NE(o.status, 0);
	EXPECT_THAT(words(o.err), testing::HasSubstr(
	    "ACCESS_CHECK_PACKAGE_PREFIX is \"/acme\": the packages would own "
	    "it and remove it with themselves")) << o.err;
	o = configure({"-DACCESS_CHECK_PRODUCT_PREFIX=/acme",
	    "-DACCESS_CHECK_PACKAGE_PREFIX=/opt/acme"});
	EXPECT_EQ(o.status, 0) << o.err;
	EXPECT_EQ(cached("ACCESS_CHECK_RPATH"), system_folders + "/acme/lib");
}

TEST_F(Configure, TakesNoSearchPathOrAbsoluteFolders)
{
	expect_taken("ACCESS_CHECK_RPATH", {"", "/", "/opt/acme/lib",
	    "/opt/acme lib:/lib"});
}

// The packages own their prefix: right below / it would be the system's.
TEST_F(Configure, RefusesAPackagePrefixThatIsTheSystems)
{
	expect_refused("ACCESS_CHECK_PACKAGE_PREFIX", {"/opt", "/usr"},
	    "the packages would own it and remove it with themselves");
	expect_refused("ACCESS_CHECK_PACKAGE_PREFIX", {"/"},
	    "it must be an absolute folder below /");
}

// _FORTIFY_SOURCE does nothing without optimisation, and glibc warns of it.
// No build type at the top level is Release.
TEST_F(Configure, FortifiesTheOptimisedBuildTypesAlone)
{
	struct {
		const char *type;
		bool fortified;
	} cases[] = {{"Release", true}, {"RelWithDebInfo", true},
	    {"MinSizeRel", true}, {"Debug", false}, {"None", false}, {"", true}};
	for (const auto &c : cases) {
		Outcome o = configure({std::string("-DCMAKE_BUILD_TYPE=") +
		    c.type});
		ASSERT_EQ(o.status, 0) << c.type << ":\n" << o.err;
		EXPECT_EQ(compile_command().find("-D_FORTIFY_SOURCE=2") !=
		    std::string::npos, c.fortified)
		    << "\"" << c.type << "\": " << compile_command();
	}
}

// A caller's own level stands alone: ours beside it would redefine the
// macro, which the compiler warns of, whichever way the flags set it.
TEST_F(Configure, LeavesACallersOwnFortifyLevelAlone)
{
	// In the flags of every build type, and then in those of the build
	// type built alone, each in a type's own flags while Release's have
	// none, and Release's last: a row's flags stay in the cache.
	struct {
		const char *variable;
		const char *flags;
		const char *type;
	} cases[] = {{"CMAKE_CXX_FLAGS", "-D_FORTIFY_SOURCE=3", "Release"},
	    {"CMAKE_CXX_FLAGS", "-O2 -D_FORTIFY_SOURCE=3", "Release"},
	    {"CMAKE_CXX_FLAGS", "-Wp,-D_FORTIFY_SOURCE=3", "Release"},
	    {"CMAKE_CXX_FLAGS", "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3",
		"Release"},
	    {"CMAKE_CXX_FLAGS_RELWITHDEBINFO",
		"-O2 -g -DNDEBUG -D_FORTIFY_SOURCE=3", "RelWithDebInfo"},
	    {"CMAKE_CXX_FLAGS_MINSIZEREL", "-Os -DNDEBUG -D_FORTIFY_SOURCE=3",
		"MinSizeRel"},
	    {"CMAKE_CXX_FLAGS_RELEASE", "-O3 -DNDEBUG -D_FORTIFY_SOURCE=3",
		"Release"}};
	for (const auto &row : cases) {
		const char *flags = row.flags;
		Outcome o = configure({"-DCMAKE_CXX_FLAGS=",
		    std::string("-D") + row.variable + "=" + flags,
		    std::string("-DCMAKE_BUILD_TYPE=") + row.type,
		    "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON"});
		ASSERT_EQ(o.status, 0) << flags << ":\n" << o.err;
		const std::string command = compile_command();
		EXPECT_THAT(command, testing::HasSubstr(flags));
		EXPECT_THAT(command, testing::HasSubstr("-Werror"));
		EXPECT_THAT(command, testing::Not(testing::HasSubstr(
		    "-D_FORTIFY_SOURCE=2"))) << flags;
		o = build_command();
		EXPECT_EQ(o.status, 0) << flags << ":\n" << o.out << o.err;
		std::string said = o.out + o.err;
		std::transform(said.begin(), said.end(), said.begin(),
		    [](unsigned char c) { return std::tolower(c); });
		EXPECT_THAT(said, testing::Not(testing::HasSubstr("warning")))
		    << flags << ":\n" << o.out << o.err;
		EXPECT_THAT(said, testing::Not(testing::HasSubstr("redefined")))
		    << flags << ":\n" << o.out << o.err;
	}
}

// With the hardening off, the build adds none of its flags to an optimised
// build, and the command is still a PIE.  The loader's default is lazy
// binding, so without -z now the command asks for none.
TEST_F(Configure, HardeningOffLeavesEveryFlagToTheCaller)
{
	Outcome o = configure({"-DACCESS_CHECK_HARDENING=OFF",
	    "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_FLAGS="});
	ASSERT_EQ(o.status, 0) << o.err;
	const std::string command = compile_command();
	for (const char *flag : {"-fstack-protector", "-fstack-clash-protection",
	    "-fcf-protection", "-mbranch-protection", "_FORTIFY_SOURCE"})
		EXPECT_THAT(command, testing::Not(testing::HasSubstr(flag)))
		    << command;
	o = build_command();
	ASSERT_EQ(o.status, 0) << o.out << o.err;
	const LoaderView view = read_loader_view(dir + "/build/access-check");
	EXPECT_TRUE(view.pie);
	EXPECT_FALSE(view.bind_now);
	EXPECT_FALSE(view.fortified);
}

// The command asks for C++17 and no later, so a C++17 compiler builds it:
// the compile command names no other standard.
TEST_F(Configure, AsksForCxx17AndNoLater)
{
	Outcome o = configure({});
	ASSERT_EQ(o.status, 0) << o.err;
	const std::string command = compile_command();
	ASSERT_NE(command, "(none)");
	for (std::size_t at = command.find("-std="); at != std::string::npos;
	    at = command.find("-std=", at + 1)) {
		const std::string standard = command.substr(at + 5,
		    command.find_first_of(" \"", at) - at - 5);
		EXPECT_TRUE(standard == "c++17" || standard == "gnu++17")
		    << command;
	}
}

// A relative prefix would be made absolute under the current directory.
TEST_F(Configure, RefusesARelativePackagePrefix)
{
	expect_refused("ACCESS_CHECK_PACKAGE_PREFIX", {"opt/x", "./opt/x"},
	    "it must be an absolute folder below /");
}

TEST_F(Configure, TakesAPackagePrefixBelowAFolderOfTheSystems)
{
	expect_taken("ACCESS_CHECK_PACKAGE_PREFIX", {"/opt/acme",
	    "/srv/a/b"});
}

// Each rule of the product's folder and of the packages' prefix, at every
// edge.  A line break and a ';' given with -D reach configure whole, and
// are refused there: CMake caches only what comes before a line break, and
// a ';' would split the search path the product's folder ends into a list,
// whose second element the loader would take as a relative folder.
class PrefixRule : public Configure,
    public testing::WithParamInterface<const char *> {};

TEST_P(PrefixRule, RefusesAnythingButAbsoluteFoldersOfPlainNames)
{
	expect_refused(GetParam(), {"/opt/a b", "/opt/a\tb", "/opt/a\nb",
	    "/opt/acme/", "/opt//acme", "//opt/acme", "/./opt/acme",
	    "/opt/./acme", "/opt/acme/.", "/../opt/acme", "/opt/../acme",
	    "/opt/acme/..", "/opt/acmé", "/opt/a$b", "/opt/$ORIGIN",
	    "/opt/a:b", "/opt/a;b", "opt/acme", "./opt/acme", "", "/"},
	    "it must be an absolute folder below /, named with letters, digits "
	    "and . _ + - alone, with no . or .. in it");
}

TEST_P(PrefixRule, TakesAbsoluteFoldersOfPlainNames)
{
	expect_taken(GetParam(), {"/opt/a.b_c+d-e", "/srv/a/b", "/Opt/A-9",
	    "/opt/.a", "/opt/a.", "/opt/..a", "/opt/a..", "/opt/..."});
}

INSTANTIATE_TEST_SUITE_P(Configure, PrefixRule, testing::Values(
    "ACCESS_CHECK_PRODUCT_PREFIX", "ACCESS_CHECK_PACKAGE_PREFIX"),
    [](const testing::TestParamInfo<const char *> &p) {
	    return std::string(p.param);
    });

TEST_F(Configure, RefusesPackageFormatsButDebRpmOrBothEachOnce)
{
	expect_refused("ACCESS_CHECK_PACKAGE_FORMATS", {"", "deb", "Rpm",
	    "DEB;DEB", "RPM;RPM", "TGZ", "DEB;TGZ", "DEB;RPM;DEB", "DEB;",
	    ";RPM", "DEB RPM", "DEB,RPM"},
	    "it must be DEB, RPM or both, each once");
}

// The sanitizers' runtimes are libraries beside libc, and the sanitized
// command is for the tests alone.
TEST_F(Configure, CpackRefusesASanitizedBuild)
{
	Outcome o = configure({"-DACCESS_CHECK_SANITIZE=ON"});
	ASSERT_EQ(o.status, 0) << o.err;
	expect_cpack_refuses(dir + "/build", {}, "configured with "
	    "ACCESS_CHECK_SANITIZE=ON, the packaged command would need the "
	    "sanitizers' runtimes, which are for the tests alone: package a "
	    "build folder configured with it OFF");
}

// rpmbuild fails in a work folder whose path holds white space, and cpack
// makes it below the packages' folder: the build folder's packages/, or
// cpack's -B.  With the .rpm among the formats, cpack refuses there
// before it makes the .deb.  CMake itself builds in no folder whose path
// holds a line break.
const char rpm_below_white_space[] = "the packages' folder holds white "
    "space in its path, which rpmbuild cannot work in: give cpack another "
    "with -B FOLDER, or configure with -DACCESS_CHECK_PACKAGE_FORMATS=DEB";

class WhiteSpaceFolder : public Configure,
    public testing::WithParamInterface<const char *> {};

TEST_P(WhiteSpaceFolder, CpackRefusesAnRpmBelowIt)
{
	const std::string build = dir + "/" + GetParam() + "/build";
	Outcome o = configure_in(build, {});
	ASSERT_EQ(o.status, 0) << o.err;
	expect_cpack_refuses(build, {}, rpm_below_white_space);
	o = configure({});
	ASSERT_EQ(o.status, 0) << o.err;
	expect_cpack_refuses(dir + "/build", {"-B", build + "/p"},
	    rpm_below_white_space);
}

INSTANTIATE_TEST_SUITE_P(Configure, WhiteSpaceFolder,
    testing::Values("a b", "a\tb"),
    [](const testing::TestParamInfo<const char *> &p) {
	    return std::string(p.param[1] == ' ' ? "Space" : "Tab");
    });

// CMake builds in no folder whose path breaks a line, but cpack -B names
// one as the packages' folder.
TEST_F(Configure, CpackRefusesAnRpmBelowALineBreak)
{
	Outcome o = configure({});
	ASSERT_EQ(o.status, 0) << o.err;
	expect_cpack_refuses(dir + "/build", {"-B", dir + "/a\nb/p"},
	    rpm_below_white_space);
}

// The .deb alone, or the .rpm's work folder elsewhere: cpack goes on to
// build the command.
TEST_F(Configure, CpackMakesTheDebAloneBelowWhiteSpace)
{
	const std::string build = dir + "/a b/build";
	Outcome o = configure_in(build, {"-DACCESS_CHECK_PACKAGE_FORMATS=DEB"});
	ASSERT_EQ(o.status, 0) << o.err;
	o = cpack(build, {"-G", "RPM"});
	EXPECT_THAT(words(o.err), testing::HasSubstr(words(
	    rpm_below_white_space))) << o.err;
	o = cpack(build, {});
	EXPECT_THAT(words(o.err), testing::Not(testing::HasSubstr(words(
	    rpm_below_white_space)))) << o.err;
	EXPECT_EQ(files_below(build).count("/access-check"), 1u)
	    << o.out << o.err;
}

TEST_F(Configure, CpackMakesAnRpmElsewhereFromBelowWhiteSpace)
{
	const std::string build = dir + "/a b/build";
	Outcome o = configure_in(build, {});
	ASSERT_EQ(o.status, 0) << o.err;
	o = cpack(build, {"-G", "RPM", "-B", dir + "/rpm"});
	EXPECT_THAT(words(o.err), testing::Not(testing::HasSubstr(words(
	    rpm_below_white_space)))) << o.err;
	EXPECT_EQ(files_below(build).count("/access-check"), 1u)
	    << o.out << o.err;
}

// cpack makes what its configuration names.
TEST_F(Configure, TakesDebRpmOrBothForCpack)
{
	for (const char *formats : {"DEB", "RPM", "DEB;RPM", "RPM;DEB"}) {
		Outcome o = configure({std::string(
		    "-DACCESS_CHECK_PACKAGE_FORMATS=") + formats});
		ASSERT_EQ(o.status, 0) << formats << ":\n" << o.err;
		std::ifstream config(dir + "/build/CPackConfig.cmake");
		std::string line;
		while (std::getline(config, line) &&
		    line.rfind("set(CPACK_GENERATOR ", 0) != 0)
			;
		EXPECT_EQ(line, std::string("set(CPACK_GENERATOR \"") + formats +
		    "\")");
	}
}

}
