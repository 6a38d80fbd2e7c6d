// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child.h"
#include "scratch.h"

namespace {

// One build folder, configured again for each search path: quick once the
// compiler is known.
class SearchPath : public ScratchTest {
protected:
	Outcome
	configure(const std::string &rpath) const
	{
		return run(CMAKE_COMMAND, {{"cmake", "-S", SOURCE_DIR, "-B",
		    dir + "/build", "-DBUILD_TESTING=OFF",
		    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
		    "-DACCESS_CHECK_RPATH=" + rpath}, dir, tool_env(),
		    Ids::own});
	}
};

// Folders the loader would take from the caller's working directory or
// expand by where the command lies, and a CMake list separator.
TEST_F(SearchPath, ConfigureRefusesOneTheLoaderWouldReadPerCaller)
{
	ASSERT_EQ(configure("/opt/acme/lib").status, 0);
	for (const char *rpath : {"lib", "/lib::/usr/lib", "/lib:", ":/lib",
	    "$ORIGIN/../lib", "/opt/$LIB", "/lib;/usr/lib"}) {
		Outcome o = configure(rpath);
		EXPECT_NE(o.status, 0) << rpath;
		EXPECT_THAT(o.err, testing::HasSubstr(std::string(
		    "ACCESS_CHECK_RPATH is \"") + rpath + "\": it must be"));
	}
}

TEST_F(SearchPath, ConfigureTakesNoneOrAbsoluteFolders)
{
	for (const char *rpath : {"", "/", "/opt/acme/lib",
	    "/opt/acme lib:/lib"}) {
		Outcome o = configure(rpath);
		EXPECT_EQ(o.status, 0) << rpath << ":\n" << o.err;
	}
}

}
