// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "child.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>
lines_of_file(const std::string &path)
{
	std::vector<std::string> lines;
	std::ifstream in(path);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

// The manual's example displays as a reader types them: the literal blocks
// of its EXAMPLES section, with mdoc's \e turned back into a backslash.
std::vector<std::string>
manual_examples()
{
	std::vector<std::string> examples;
	bool in_section = false, in_display = false;
	for (const std::string &line :
	    lines_of_file(SOURCE_DIR "/man/access-check.1")) {
		if (line.rfind(".Sh ", 0) == 0)
			in_section = line == ".Sh EXAMPLES";
		else if (in_section && line.rfind(".Bd -literal", 0) == 0)
			examples.emplace_back(), in_display = true;
		else if (line == ".Ed")
			in_display = false;
		else if (in_display) {
			std::string typed = line;
			for (size_t at; (at = typed.find("\\e")) != std::string::npos;)
				typed.replace(at, 2, "\\");
			examples.back() += typed + "\n";
		}
	}
	return examples;
}

// The README's example: the indented block under its "## Example" heading.
std::string
readme_example()
{
	std::string example;
	bool in_section = false;
	for (const std::string &line : lines_of_file(SOURCE_DIR "/README.md")) {
		if (line.rfind("## ", 0) == 0)
			in_section = line == "## Example";
		else if (in_section && line.rfind("    ", 0) == 0)
			example += line.substr(4) + "\n";
	}
	return example;
}

std::string
example_containing(const std::string &text)
{
	for (const std::string &example : manual_examples())
		if (example.find(text) != std::string::npos)
			return example;
	ADD_FAILURE() << "the manual has no example with " << text;
	return "exit 99";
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
	run_example(const std::string &example) const
	{
		return run("/bin/sh", {{"sh", "-c", example}, dir,
		    {"PATH=" + dir + "/bin:/usr/bin:/bin", "LC_ALL=C"},
		    ids_that_can_be_refused()});
	}
};

TEST_F(Example, LogIsAppendedToOnlyWhereWritable)
{
	const std::string example = example_containing("log=");

	write("report.log", "", 0666);
	Outcome o = run_example(example);
	EXPECT_EQ(o.status, 0) << o.err;
	EXPECT_EQ(read("report.log"), "backup done\n");

	write("report.log", "", 0444);
	o = run_example(example);
	EXPECT_EQ(o.status, 1);
	EXPECT_EQ(o.err, "cannot write report.log\n");
	EXPECT_EQ(read("report.log"), "");
}

TEST_F(Example, XargsPrintsEachReadableNameAndEnds123AfterARefusal)
{
	write("names", "r\nnone\nrw\n-w\n-rw\nwith space\nmissing\n", 0644);
	Outcome o = run_example(example_containing("xargs"));
	EXPECT_EQ(o.out, "r\nrw\n-w\n-rw\nwith space\n");
	EXPECT_EQ(o.err, "");
	EXPECT_EQ(o.status, 123);
}

TEST_F(Example, XargsEnds0WhenEveryNameIsReadable)
{
	write("names", "-w\nwith space\n", 0644);
	Outcome o = run_example(example_containing("xargs"));
	EXPECT_EQ(o.out, "-w\nwith space\n");
	EXPECT_EQ(o.status, 0);
}

// /etc/shadow is root's alone on Debian.
TEST_F(Example, ReadmeExampleIsRefusedTheShadowFile)
{
	const std::string example = readme_example();
	ASSERT_NE(example.find("/etc/shadow"), std::string::npos) << example;
	Outcome o = run_example(example);
	EXPECT_EQ(o.out, "status 255\n");
	EXPECT_EQ(o.status, 0);
}

}
