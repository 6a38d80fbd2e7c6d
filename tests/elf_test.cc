#include <gtest/gtest.h>

#include "elf.h"

namespace {

TEST(BuiltCommand, LinksLibcAloneWithTheProductRpath)
{
	expect_libc_alone_with_product_rpath(ACCESS_CHECK);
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
