// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child.h"
#include "elf.h"
#include "scratch.h"

namespace {

// Runs the built command in child processes and checks its exit status and output. Tables of cases
// feed parameterised tests: Status covers answers about files, Usage covers calls without a file
// name, and BadLetter covers unknown options. FileTree makes a new set of files for each test and
// runs the command inside it, by default under IDs that can be refused. Single tests cover name
// lengths, POSIXLY_CORRECT, real against effective IDs and an empty argument vector.
const std::string command = ACCESS_CHECK;

std::string
usage_line(const std::string &name)
{
	return "Usage: " + name + " [-r] [-w] [-x] [-f] filename\n";
}

std::vector<std::string>
lines_of(const std::string &text)
{
	std::vector<std::string> lines;
	for (size_t start = 0, end; start < text.size(); start = end + 1) {
		end = text.find('\n', start);
		// A last line without its break still counts, and a final break adds no empty line: "a\nb"
		// and "a\nb\n" both give a and b.
		if (end == std::string::npos)
			end = text.size();
		lines.push_back(text.substr(start, end - start));
	}
	return lines;
}

template <typename Case>
std::string
case_name(const testing::TestParamInfo<Case> &info)
{
	// GoogleTest takes only letters, digits and underscores here, and the names must differ within
	// one table.
	return info.param.name;
}

// A case as a failure shows it: its name and the command line it runs.
std::string
shown(const char *name, const std::string &argv0,
    const std::vector<std::string> &args)
{
	std::string line = std::string(name) + ": \"" + argv0 + "\"";
	for (const std::string &arg : args)
		line += " \"" + arg + "\"";
	return line;
}

// A fresh directory that the unprivileged account can search, with a file
// or link for each kind of grant.  Each mode gives owner, group and others
// the same bits, so the grants are the same for the suite's own user, who
// owns the files, and for the unprivileged account, which is "others".
class FileTree : public ScratchTest {
protected:
	void
	SetUp() override
	{
		// A fatal failure returns only from the function it happens in, so without this macro the
		// tree would be built even after the base set-up had failed.
		ASSERT_NO_FATAL_FAILURE(ScratchTest::SetUp());

		make_file("readable", 0444);
		make_file("writable", 0222);
		make_file("executable", 0111);
		make_file("read-write", 0666);
		make_file("all", 0777);
		make_file("none", 0000);
		make_file("-r", 0444);
		make_file("-", 0444);
		make_dir("dir");
		make_file("dir/readable", 0444);
		make_dir("unsearchable");
		make_file("unsearchable/readable", 0444);
		// Comes after the file inside is made, because without search permission an ordinary user
		// could no longer create it. Mode 0666 still lets the directory be read, just not passed
		// through.
		ASSERT_EQ(chmod(at("unsearchable").c_str(), 0666), 0);
		make_link("readable", "link-to-readable");
		make_link("none", "link-to-none");
		make_link("missing", "dangling");
	}

	std::string
	at(const std::string &name) const
	{
		return dir + "/" + name;
	}

	void
	make_file(const std::string &name, mode_t mode) const
	{
		// The umask can take bits from the mode given to open, so the wanted mode is set
		// afterwards with chmod, which ignores it. O_EXCL makes a name used twice fail.
		int fd = open(at(name).c_str(), O_CREAT | O_EXCL | O_WRONLY,
		    0600);
		ASSERT_NE(fd, -1) << name;
		close(fd);
		ASSERT_EQ(chmod(at(name).c_str(), mode), 0) << name;
	}

	void
	make_dir(const std::string &name) const
	{
		ASSERT_EQ(mkdir(at(name).c_str(), 0755), 0) << name;
	}

	void
	make_link(const std::string &target, const std::string &name) const
	{
		ASSERT_EQ(symlink(target.c_str(), at(name).c_str()), 0) << name;
	}

	// "access-check args..." run in the tree, under IDs that can be refused.
	Outcome
	check(const std::vector<std::string> &args,
	    const std::vector<std::string> &env = {}, Ids ids =
	    ids_that_can_be_refused()) const
	{
		return check_as("access-check", args, env, ids);
	}

	// The same, called by another name.
	Outcome
	check_as(const std::string &name, const std::vector<std::string> &args,
	    const std::vector<std::string> &env = {}, Ids ids =
	    ids_that_can_be_refused()) const
	{
		return run(command, {argv_of(name, args), dir, env, ids});
	}
};

struct StatusCase {
	const char *name;
	std::vector<std::string> args;
	int status;
};

// GoogleTest finds this by argument-dependent lookup and prints the case with it, rather than as
// raw bytes.
void
PrintTo(const StatusCase &c, std::ostream *os)
{
	*os << shown(c.name, "access-check", c.args) << ", status " << c.status;
}

class Status : public FileTree,
    public testing::WithParamInterface<StatusCase> {};

TEST_P(Status, IsTheAnswerAndNothingIsWritten)
{
	Outcome r = check(GetParam().args);
	EXPECT_EQ(r.status, GetParam().status);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "");
}

// A refusal is 255 because access returns -1 and an exit status keeps eight bits. Options add up
// in the mode: -rwx on executable asks for read, write and execute, and the file grants just the
// last, so the answer is 255. -f adds no bits, so -fr on none is a read test and fails too. For
// readable -w, getopt moves the option ahead of the name, which makes it a write test.
const StatusCase status_cases[] = {
	{"BareNameTestsRead", {"readable"}, 0},
	{"BareNameRefusedRead", {"none"}, 255},
	{"BareNameIsNotAWriteTest", {"writable"}, 255},
	{"BareNameMissing", {"missing"}, 255},
	{"ReadGranted", {"-r", "readable"}, 0},
	{"ReadRefused", {"-r", "writable"}, 255},
	{"WriteGranted", {"-w", "writable"}, 0},
	{"WriteRefused", {"-w", "readable"}, 255},
	{"ExecuteGranted", {"-x", "executable"}, 0},
	{"ExecuteRefused", {"-x", "read-write"}, 255},
	{"ExistenceOfUnreadableFile", {"-f", "none"}, 0},
	{"ExistenceOfMissingFile", {"-f", "missing"}, 255},
	{"SeparateOptionsAllGranted", {"-r", "-w", "read-write"}, 0},
	{"GroupedOptionsAllGranted", {"-rw", "read-write"}, 0},
	{"GroupedOptionsWriteMissing", {"-rw", "readable"}, 255},
	{"GroupedOptionsReadMissing", {"-rw", "writable"}, 255},
	{"AllThreeGranted", {"-rwx", "all"}, 0},
	{"AllThreeSeparately", {"-r", "-w", "-x", "all"}, 0},
	{"AllThreeInAnyOrder", {"-xwr", "all"}, 0},
	{"AllThreeExecuteMissing", {"-rwx", "read-write"}, 255},
	{"AllThreeOnlyExecuteGranted", {"-rwx", "executable"}, 255},
	{"RepeatedWriteGranted", {"-w", "-w", "writable"}, 0},
	{"RepeatedWriteRefused", {"-ww", "readable"}, 255},
	{"ExistenceBesideReadIsRead", {"-f", "-r", "readable"}, 0},
	{"ExistenceBesideReadStillTestsRead", {"-fr", "none"}, 255},
	{"ExistenceBesideWriteStillTestsWrite", {"-rf", "writable"}, 255},
	{"ExistenceBesideExecute", {"-f", "-x", "readable"}, 255},
	{"ExistenceRepeated", {"-ff", "none"}, 0},
	{"DoubleDashEndsOptions", {"--", "-r"}, 0},
	{"DoubleDashAfterAnOption", {"-w", "--", "-r"}, 255},
	{"LoneDashIsAFileName", {"-"}, 0},
	{"LoneDashIsTestedAsAFile", {"-x", "-"}, 255},
	{"FileNameBeforeOptionTestsTheOption", {"readable", "-w"}, 255},
	{"FileNameBeforeOptionGranted", {"writable", "-w"}, 0},
	{"ExtraOperandIgnored", {"readable", "none"}, 0},
	{"OnlyFirstOperandTested", {"none", "readable"}, 255},
	{"EmptyFileName", {""}, 255},
	{"EmptyFileNameExistence", {"-f", ""}, 255},
	{"ExecuteOnDirectoryIsSearch", {"-x", "dir"}, 0},
	{"ExecuteOnUnsearchableDirectory", {"-x", "unsearchable"}, 255},
	{"ReadOnUnsearchableDirectory", {"-r", "unsearchable"}, 0},
	{"FileInSearchableDirectory", {"-f", "dir/readable"}, 0},
	{"FileBehindUnsearchableDirectory", {"unsearchable/readable"}, 255},
	{"ExistenceBehindUnsearchableDirectory",
	    {"-f", "unsearchable/readable"}, 255},
	{"LinkFollowedToReadable", {"link-to-readable"}, 0},
	{"LinkFollowedToUnreadable", {"link-to-none"}, 255},
	{"LinkFollowedForWrite", {"-w", "link-to-readable"}, 255},
	{"LinkToExistingFile", {"-f", "link-to-none"}, 0},
	{"DanglingLink", {"-f", "dangling"}, 255},
	{"DotDotBackIntoTree", {"-f", "dir/../readable"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Options, Status, testing::ValuesIn(status_cases),
    case_name<StatusCase>);

// Every set of options, in every order, on a file of each mode: granted
// just when the mode holds each permission asked for.  -f alone asks only
// that the file exist.
TEST_F(FileTree, EachOptionAddsItsTestInAnyOrder)
{
	const std::pair<const char *, std::string> files[] = {{"none", ""},
	    {"readable", "r"}, {"writable", "w"}, {"executable", "x"},
	    {"read-write", "rw"}, {"all", "rwx"}};
	const std::string letters = "frwx";
	for (unsigned set = 1; set < 1u << letters.size(); set++) {
		std::string order;
		for (size_t i = 0; i < letters.size(); i++)
			if (set & 1u << i)
				order += letters[i];
		do {
			for (const auto &[file, grants] : files) {
				std::vector<std::string> args;
				bool granted = true;
				for (char c : order) {
					args.push_back(std::string("-") + c);
					if (c != 'f' &&
					    grants.find(c) == std::string::npos)
						granted = false;
				}
				args.push_back(file);
				Outcome r = check(args);
				EXPECT_EQ(r.status, granted ? 0 : 255)
				    << shown("", "access-check", args);
				EXPECT_EQ(r.out + r.err, "");
				// The same letters grouped, each twice.
				args = {"-" + order + order, file};
				r = check(args);
				EXPECT_EQ(r.status, granted ? 0 : 255)
				    << shown("", "access-check", args);
				EXPECT_EQ(r.out + r.err, "");
			}
		} while (std::next_permutation(order.begin(), order.end()));
	}
}

TEST_F(FileTree, NamesUpToTheSystemLimitsAreTestedAndLongerOnesFail)
{
	long name_max = pathconf(dir.c_str(), _PC_NAME_MAX);
	ASSERT_GT(name_max, 0);
	std::string longest_name(static_cast<size_t>(name_max), 'n');
	make_file(longest_name, 0444);

	// The kernel takes a path of PATH_MAX bytes with its terminating NUL.
	auto path_of_length = [&](size_t length) {
		// Repeated slashes count as one, so padding changes the length and not the file. With a
		// dir of 20 characters and a length of 4095, 4095 - 20 - 9 = 4066 slashes are added. The
		// length must be at least dir and tail together, or the unsigned subtraction wraps.
		std::string tail = "/readable";
		return dir + std::string(length - dir.size() - tail.size(), '/') +
		    tail;
	};

	// Each pair sits on both sides of a limit: the longest name and one more character, then
	// PATH_MAX - 1 characters, which with the NUL fill PATH_MAX, and one more.
	struct {
		std::string name;
		int status;
	} cases[] = {
		{longest_name, 0},
		{longest_name + "n", 255},
		{path_of_length(PATH_MAX - 1), 0},
		{path_of_length(PATH_MAX), 255},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE("name of length " + std::to_string(c.name.size()));
		Outcome r = check({"-f", c.name});
		EXPECT_EQ(r.status, c.status);
		EXPECT_EQ(r.out + r.err, "");
	}
}

TEST_F(FileTree, PosixlyCorrectTakesOptionsAfterTheNameAsOperands)
{
	// The first call shows the default order, where -w is taken as an option and readable refuses
	// writing. With the variable set, getopt stops at the first operand, so no option is seen and
	// the name gets the default read test.
	EXPECT_EQ(check({"readable", "-w"}).status, 255);
	Outcome r = check({"readable", "-w"}, {"POSIXLY_CORRECT=1"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out + r.err, "");
}

TEST_F(FileTree, RealIdsDecideNotEffectiveOnes)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root, to run with real IDs that differ "
		    "from the effective ones";

	EXPECT_EQ(check({"-r", "none"}, {}, Ids::own).status, 0)
	    << "root as both real and effective user may read anything";
	EXPECT_EQ(check({"-r", "none"}, {}, Ids::unprivileged_real).status,
	    255);

	// A peer that tests by effective IDs says yes under the same IDs.
	Child peer{{"test", "-r", "none"}, dir, {}, Ids::unprivileged_real};
	EXPECT_EQ(run("/usr/bin/test", peer).status, 0);
}

// A real root whose effective IDs are not root's has no effective
// capabilities, but keeps the permitted ones, and those count.
TEST_F(FileTree, ARealRootsPermittedCapabilitiesCount)
{
	// LeakSanitizer fails in a process whose real and effective IDs
	// differ.
	SKIP_WHERE_SANITIZED();
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root, to run with real IDs that differ "
		    "from the effective ones";

	// A copy the effective IDs may run, wherever the build lies.
	const std::string copy = at("access-check");
	ASSERT_TRUE(std::filesystem::copy_file(command, copy)) << copy;
	ASSERT_EQ(chmod(copy.c_str(), 0755), 0) << copy;
	EXPECT_EQ(run(copy, {argv_of("access-check", {"-r", "none"}), dir, {},
	    Ids::unprivileged_effective}).status, 0);
	// A peer that tests by effective IDs and capabilities says no.
	Child peer{{"test", "-r", "none"}, dir, {}, Ids::unprivileged_effective};
	EXPECT_EQ(run("/usr/bin/test", peer).status, 1);
}

struct UsageCase {
	const char *name;
	std::string argv0;
	std::vector<std::string> args;
};

void
PrintTo(const UsageCase &c, std::ostream *os)
{
	*os << shown(c.name, c.argv0, c.args);
}

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, LineShowsTheNameAsGivenAndStatusIsOne)
{
	Outcome r = run(command, {argv_of(GetParam().argv0, GetParam().args),
	    "/", {}, Ids::own});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, usage_line(GetParam().argv0));
}

// Each row runs out of arguments before a file name, so even valid options end in the usage line;
// -- is consumed as the end of options, not as a name.
const UsageCase usage_cases[] = {
	{"NoArguments", "access-check", {}},
	{"RelativeName", "./access-check", {}},
	{"RelativeNameWithDirectory", "../build/access-check", {"-r"}},
	{"AbsoluteName", "/usr/local/bin/access-check", {"-w"}},
	{"NameWithSpace", "/opt/product/bin/access check", {}},
	{"EmptyName", "", {}},
	{"OptionWithoutFile", "access-check", {"-r"}},
	{"AllOptionsWithoutFile", "access-check", {"-rwxf"}},
	{"ExistenceWithoutFile", "access-check", {"-f"}},
	{"DoubleDashWithoutFile", "access-check", {"--"}},
	{"OptionAndDoubleDashWithoutFile", "access-check", {"-r", "--"}},
};

INSTANTIATE_TEST_SUITE_P(Missing, Usage, testing::ValuesIn(usage_cases),
    case_name<UsageCase>);

struct BadLetterCase {
	const char *name;
	std::string argv0;
	std::vector<std::string> args;
	char letter;
};

void
PrintTo(const BadLetterCase &c, std::ostream *os)
{
	*os << shown(c.name, c.argv0, c.args) << ", bad letter " << c.letter;
}

class BadLetter : public FileTree,
    public testing::WithParamInterface<BadLetterCase> {};

TEST_P(BadLetter, ParserComplaintThenUsageAndNoTest)
{
	// The command runs in the tree, so one that went on to test a file after the complaint would
	// exit 0 or 255 instead of 1.
	Outcome r = check_as(GetParam().argv0, GetParam().args);
	EXPECT_EQ(r.status, 1) << "1, not the answer of a test";
	EXPECT_EQ(r.out, "");
	std::vector<std::string> lines = lines_of(r.err);
	// getopt writes the first line itself, show_usage the second. Stopping here on any other count
	// also guards the indexing and the back() below.
	ASSERT_EQ(lines.size(), 2u) << r.err;
	// Only the letter is looked for, since the wording is the C library's.
	EXPECT_NE(lines[0].find(GetParam().letter), std::string::npos)
	    << "the complaint names the letter: " << lines[0];
	EXPECT_EQ(lines[1] + "\n", usage_line(GetParam().argv0));
	// lines_of drops line breaks and accepts a last line without one, so the ending is checked on
	// the raw text.
	EXPECT_EQ(r.err.back(), '\n');
}

// getopt returns '?' for an unknown letter, so -? takes the same path as -q. A bad letter ends the
// run at once: in -qr the r is never reached, and with a missing file the status is 1, not 255.
const BadLetterCase bad_letter_cases[] = {
	{"Alone", "access-check", {"-q", "readable"}, 'q'},
	{"AloneMissingFile", "access-check", {"-q", "missing"}, 'q'},
	{"LastInGroup", "access-check", {"-rq", "readable"}, 'q'},
	{"FirstInGroup", "access-check", {"-qr", "readable"}, 'q'},
	{"AfterGoodOption", "access-check", {"-r", "-q", "readable"}, 'q'},
	{"AfterFileName", "access-check", {"readable", "-q"}, 'q'},
	{"Uppercase", "access-check", {"-R", "readable"}, 'R'},
	{"QuestionMark", "access-check", {"-?", "readable"}, '?'},
	{"Digit", "access-check", {"-1", "readable"}, '1'},
	{"RelativeName", "./access-check", {"-q", "readable"}, 'q'},
	{"AbsoluteName", "/opt/product/bin/access-check", {"-rz", "readable"},
	    'z'},
	{"NameWithSpace", "/opt/product/bin/access check", {"-Q", "readable"},
	    'Q'},
	{"EmptyName", "", {"-q", "readable"}, 'q'},
};

INSTANTIATE_TEST_SUITE_P(Options, BadLetter,
    testing::ValuesIn(bad_letter_cases), case_name<BadLetterCase>);

// Every letter and digit but r, w, x and f is outside the option string.
TEST_F(FileTree, EachLetterAndDigitButRwxfIsBad)
{
	for (int c = 0; c < 128; c++) {
		if (!std::isalnum(c) || std::strchr("rwxf", c) != nullptr)
			continue;
		const std::vector<std::string> args = {
		    std::string("-") + static_cast<char>(c), "readable"};
		Outcome r = check(args);
		EXPECT_EQ(r.status, 1) << shown("", "access-check", args);
		std::vector<std::string> lines = lines_of(r.err);
		ASSERT_EQ(lines.size(), 2u) << r.err;
		// glibc's complaint ends by quoting the letter.
		EXPECT_EQ(lines[0].substr(lines[0].size() - 3),
		    std::string("'") + static_cast<char>(c) + "'") << lines[0];
		EXPECT_EQ(lines[1] + "\n", usage_line("access-check"));
	}
}

// Since Linux 5.18 a program run with no argument vector gets one empty
// string as its name; earlier kernels gave it none, and the command then
// names itself "access-check".
TEST(EmptyArgumentVector, UsageWithTheNameTheKernelGivesAndStatusOne)
{
	utsname u{};
	ASSERT_EQ(uname(&u), 0);
	int major = 0, minor = 0;
	ASSERT_EQ(std::sscanf(u.release, "%d.%d", &major, &minor), 2)
	    << u.release;
	// Compared as two numbers, not as a decimal: 5.4 is earlier than 5.18, and 6.1 is later
	// although its minor is smaller.
	const bool gives_empty_name = major > 5 || (major == 5 && minor >= 18);

	Outcome r = run(command, {{}, "/", {}, Ids::own});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, usage_line(gives_empty_name ? "" : "access-check"))
	    << "Linux " << u.release;
}

// As an earlier kernel gives it on any machine: the command's main called
// with no argument vector at all.
TEST(EmptyArgumentVector, NoNameAtAllAndTheUsageNamesAccessCheck)
{
	Outcome r = run(EMPTY_ARGV_PROBE, {{"empty-argv-probe"}, "/", {},
	    Ids::own});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, usage_line("access-check"));
}

}
