#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elf.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(BuiltCommand, LinksLibcAloneWithTheProductRpath)
{
	LoaderView v = read_loader_view(ACCESS_CHECK);
	EXPECT_THAT(v.needed, ElementsAre("libc.so.6"));
	EXPECT_THAT(v.rpath, ElementsAre(ACCESS_CHECK_RPATH));
	EXPECT_THAT(v.runpath, IsEmpty())
	    << "DT_RUNPATH is searched after LD_LIBRARY_PATH";
}

TEST(BuiltCommand, IsHardened)
{
	if (!ACCESS_CHECK_HARDENED)
		GTEST_SKIP() << "built with ACCESS_CHECK_HARDENING=OFF";
	LoaderView v = read_loader_view(ACCESS_CHECK);
	EXPECT_TRUE(v.pie);
	EXPECT_TRUE(v.relro);
	EXPECT_TRUE(v.bind_now);
}

}
