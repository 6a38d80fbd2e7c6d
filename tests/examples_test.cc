// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child.h"
#include "documents.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

std::string
xargs_example()
{
	return document_block("man/access-check.1", "xargs-example");
}

// Names that a script's input can hold: readable ones that look like
// options or hold a space, one refused, one missing.
class Example : public ScratchTest {
protected:
	void
	SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ScratchTest::SetUp());
		fs::create_directory(dir + "/bin");
		fs::copy_file(ACCESS_CHECK, dir + "/bin/access-check");
		for (const char *name : {"r", "rw", "-w", "-rw", "with space"})
			write(name, "x\n", 0644);
		write("none", "x\n", 0000);
	}

	void
	write(const std::string &name, const std::string &text, mode_t mode)
	{
		std::ofstream(dir + "/" + name) << text;
		ASSERT_EQ(chmod((dir + "/" + name).c_str(), mode), 0) << name;
	}

	std::string
	read(const std::string &name) const
	{
		std::ostringstream text;
		text << std::ifstream(dir + "/" + name).rdbuf();
		return text.str();
	}

	// The shell runs the example as typed, finding the command on PATH;
	// as root, under IDs that can be refused.
	Outcome
	run_example(const std::string &example,
	    Ids ids = ids_that_can_be_refused()) const
	{
		return run("/bin/sh", {{"sh", "-c", example}, dir,
		    {"PATH=" + dir + "/bin:/usr/bin:/bin", "LC_ALL=C"}, ids});
	}
};

// The log as it stands, a line in it already, or missing in a folder the
// user may or may not write; the shell, as root, could write them all.
TEST_F(Example, LogIsAppendedToOnlyWhereWritableOrCreatable)
{
	const std::string example = document_block("man/access-check.1",
	    "log-example");
	struct {
		const char *name;
		int log_mode;	// -1: no log yet
		mode_t dir_mode;
		int status;
		std::string log;
	} cases[] = {
		{"writable log", 0666, 0755, 0, "earlier\nbackup done\n"},
		{"read-only log", 0444, 0777, 1, "earlier\n"},
		{"no log, writable folder", -1, 0777, 0, "backup done\n"},
		{"no log, read-only folder", -1, 0555, 1, "(none)"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
		fs::remove(dir + "/report.log");
		if (c.log_mode != -1)
			write("report.log", "earlier\n",
			    static_cast<mode_t>(c.log_mode));
		ASSERT_EQ(chmod(dir.c_str(), c.dir_mode), 0);
		Outcome o = run_example(example);
		EXPECT_EQ(o.status, c.status) << o.err;
		EXPECT_EQ(o.err, c.status == 0 ? "" : "cannot write report.log\n");
		EXPECT_EQ(fs::exists(dir + "/report.log") ? read("report.log") :
		    "(none)", c.log);
	}
	ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
}

// The log in a folder whose name a script can be handed: a leading dash,
// a $, a pattern, white space and newlines at its end.  The folder must
// be writable and searchable for the log to be made in it.
TEST_F(Example, LogInAFolderOfAHostileNameIsMadeOnlyWhereWritableAndSearchable)
{
	const std::string folder = "-d $x *\t\n\n";
	const std::string log = folder + "/report.log";
	std::string example = document_block("man/access-check.1",
	    "log-example");
	const std::string plain = "log=report.log\n";
	ASSERT_EQ(example.rfind(plain, 0), 0u) << example;
	example.replace(0, plain.size(), "log='" + log + "'\n");
	fs::create_directory(dir + "/" + folder);
	for (const mode_t mode : {mode_t{0555}, mode_t{0666}, mode_t{0777}}) {
		SCOPED_TRACE(mode);
		ASSERT_EQ(chmod((dir + "/" + folder).c_str(), mode), 0);
		Outcome o = run_example(example);
		// Searchable again, so that a suite run by a user can look in.
		ASSERT_EQ(chmod((dir + "/" + folder).c_str(), 0755), 0);
		EXPECT_EQ(o.status, mode == 0777 ? 0 : 1) << o.err;
		EXPECT_EQ(o.err, mode == 0777 ? "" : "cannot write " + log + "\n");
		EXPECT_EQ(fs::exists(dir + "/" + log) ? read(log) : "(none)",
		    mode == 0777 ? "backup done\n" : "(none)");
	}
}

TEST_F(Example, XargsPrintsEachReadableNameAndEnds123AfterARefusal)
{
	write("names", "r\nnone\nrw\n-w\n-rw\nwith space\nmissing\n", 0644);
	Outcome o = run_example(xargs_example());
	EXPECT_EQ(o.out, "r\nrw\n-w\n-rw\nwith space\n");
	EXPECT_EQ(o.err, "");
	EXPECT_EQ(o.status, 123);
}

TEST_F(Example, XargsEnds0WhenEveryNameIsReadable)
{
	write("names", "-w\nwith space\n", 0644);
	Outcome o = run_example(xargs_example());
	EXPECT_EQ(o.out, "-w\nwith space\n");
	EXPECT_EQ(o.status, 0);
}

// Why the example's script exits with 1, as xargs itself shows: a
// command's 255 stops it at once, with 124, and a 1 lets it go on, to end
// with 123.
TEST_F(Example, XargsStopsAtOnceOnlyWhereACommandExitsWith255)
{
	write("names", "a\nb\n", 0644);
	for (int status : {255, 1}) {
		Outcome o = run_example("xargs -r -d '\\n' -n 1 sh -c "
		    "'printf \"%s\\n\" \"$1\"; exit " + std::to_string(status) +
		    "' sh <names");
		EXPECT_EQ(o.out, status == 255 ? "a\n" : "a\nb\n") << status;
		EXPECT_EQ(o.status, status == 255 ? 124 : 123) << status;
	}
}

// With no name there is nothing to refuse; an empty line is an empty name,
// which is.
TEST_F(Example, XargsEnds0OnAnEmptyListAnd123OnAnEmptyLine)
{
	write("names", "", 0644);
	Outcome o = run_example(xargs_example());
	EXPECT_EQ(o.out + o.err, "");
	EXPECT_EQ(o.status, 0);

	write("names", "r\n\n", 0644);
	o = run_example(xargs_example());
	EXPECT_EQ(o.out, "r\n");
	EXPECT_EQ(o.status, 123);
}

// /etc/shadow is root's alone on Debian.  The README says what the example
// prints for an ordinary user and, where the suite can run it so, for root.
TEST_F(Example, ReadmeExamplePrintsWhatTheReadmeSays)
{
	const std::string example = document_block("README.md", "example");
	ASSERT_NE(example.find("/etc/shadow"), std::string::npos) << example;
	std::string readme = tree_file("README.md");
	std::replace(readme.begin(), readme.end(), '\n', ' ');
	Outcome o = run_example(example);
	EXPECT_EQ(o.out, "status 255\n");
	EXPECT_EQ(o.status, 0);
	const std::string ordinary = "prints `" + o.out.substr(0,
	    o.out.find('\n')) + "` for an ordinary user";
	EXPECT_NE(readme.find(ordinary), std::string::npos) << ordinary;
	if (getuid() != 0)
		return;
	o = run_example(example, Ids::own);
	EXPECT_EQ(o.status, 0);
	const std::string root = "and `" + o.out.substr(0, o.out.find('\n')) +
	    "` for root";
	EXPECT_NE(readme.find(root), std::string::npos) << root;
}

}
