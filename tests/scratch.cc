// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include "scratch.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The owner may list, enter and empty every directory below dir.
void
open_up(const fs::path &dir)
{
	std::error_code ec;
	// The bits are added first, since a directory its owner cannot read or search could not be
	// walked.
	fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
	// symlink_status does not follow links, so a link to a directory is not entered and its
	// target's mode stays unchanged.
	for (const fs::directory_entry &e : fs::directory_iterator(dir, ec))
		if (e.symlink_status(ec).type() == fs::file_type::directory)
			open_up(e.path());
}

}

std::string
make_scratch_dir()
{
	// mkdtemp writes the chosen name over the X's, so this must be a writable array.
	char templ[] = "/tmp/access-check-test.XXXXXX";
	return mkdtemp(templ) != nullptr ? templ : "";
}

void
remove_tree(const std::string &dir)
{
	// TearDown runs even after a failed SetUp, when dir may be empty.
	if (dir.empty())
		return;
	std::error_code ec;
	open_up(dir);
	fs::remove_all(dir, ec);
}

std::map<std::string, unsigned>
files_below(const std::string &dir)
{
	std::map<std::string, unsigned> files;
	std::error_code ec;
	for (const fs::directory_entry &e :
	    fs::recursive_directory_iterator(dir, ec)) {
		fs::file_status st = e.symlink_status(ec);
		// Keys keep the leading slash: with dir /tmp/d, /tmp/d/a/b is stored as /a/b.
		if (st.type() != fs::file_type::directory)
			files[e.path().string().substr(dir.size())] =
			    static_cast<unsigned>(st.permissions());
	}
	return files;
}

void
ScratchTest::SetUp()
{
	dir = make_scratch_dir();
	ASSERT_NE(dir, "");
	ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
}

void
ScratchTest::TearDown()
{
	remove_tree(dir);
}
