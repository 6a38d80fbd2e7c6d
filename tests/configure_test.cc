// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child.h"
#include "scratch.h"

namespace {

// One build folder, configured again for each value: quick once the
// compiler is known.
class Configure : public ScratchTest {
protected:
	Outcome
	configure(const std::string &definition) const
	{
		return run(CMAKE_COMMAND, {{"cmake", "-S", SOURCE_DIR, "-B",
		    dir + "/build", "-DBUILD_TESTING=OFF",
		    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
		    "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", definition}, dir,
		    tool_env(), Ids::own});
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

	// CMake's message as written, without the breaks it wraps it at.
	static std::string
	unwrapped(std::string message)
	{
		for (size_t at; (at = message.find("\n  ")) != std::string::npos;)
			message.replace(at, 3, " ");
		return message;
	}

	// Each value refused, with a message that names it and says why.
	void
	expect_refused(const std::string &variable,
	    std::initializer_list<const char *> values, const std::string &why)
	{
		for (const char *value : values) {
			Outcome o = configure("-D" + variable + "=" + value);
			EXPECT_NE(o.status, 0) << value;
			EXPECT_THAT(unwrapped(o.err), testing::HasSubstr(variable +
			    " is \"" + value + "\": " + why)) << o.err;
		}
	}

	void
	expect_taken(const std::string &variable,
	    std::initializer_list<const char *> values)
	{
		for (const char *value : values) {
			Outcome o = configure("-D" + variable + "=" + value);
			EXPECT_EQ(o.status, 0) << value << ":\n" << o.err;
		}
	}
};

// Folders the loader would take from the caller's working directory or
// expand by where the command lies, and a CMake list separator.
TEST_F(Configure, RefusesASearchPathTheLoaderWouldReadPerCaller)
{
	expect_refused("ACCESS_CHECK_RPATH", {"lib", "/lib::/usr/lib", "/lib:",
	    ":/lib", "$ORIGIN/../lib", "/opt/$LIB", "/lib;/usr/lib"},
	    "it must be");
}

// The product's folder last: the system's libraries are found first.
TEST_F(Configure, RecordsTheSystemsFoldersThenTheProductsByDefault)
{
	Outcome o = configure("-UACCESS_CHECK_RPATH");
	ASSERT_EQ(o.status, 0) << o.err;
	std::ifstream cache(dir + "/build/CMakeCache.txt");
	std::string line;
	while (std::getline(cache, line) &&
	    line.rfind("ACCESS_CHECK_RPATH:", 0) != 0)
		;
	EXPECT_EQ(line, "ACCESS_CHECK_RPATH:STRING="
	    "/lib64:/usr/lib64:/lib:/usr/lib:/opt/dastrel/lib");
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
		Outcome o = configure(std::string("-DCMAKE_BUILD_TYPE=") + c.type);
		ASSERT_EQ(o.status, 0) << c.type << ":\n" << o.err;
		EXPECT_EQ(compile_command().find("-D_FORTIFY_SOURCE=2") !=
		    std::string::npos, c.fortified)
		    << "\"" << c.type << "\": " << compile_command();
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
	expect_taken("ACCESS_CHECK_PACKAGE_PREFIX", {"/opt/dastrel",
	    "/srv/a/b"});
}

}
