// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#ifndef ACCESS_CHECK_TESTS_SCRATCH_H
#define ACCESS_CHECK_TESTS_SCRATCH_H

#include <map>
#include <string>

#include <gtest/gtest.h>

// A fresh directory under /tmp, which every account can reach; empty on
// failure.  Its mode is 0700 until the caller opens it up.
std::string make_scratch_dir();

// Removes a tree, even one with directories that cannot be searched.
void remove_tree(const std::string &dir);

// Every file and link below a directory, by its path there, with its mode.
std::map<std::string, unsigned> files_below(const std::string &dir);

// A test with a fresh scratch directory, dir, that every account can
// search, removed after the test.
class ScratchTest : public testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	std::string dir;
};

#endif
