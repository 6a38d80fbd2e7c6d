// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#ifndef ACCESS_CHECK_TESTS_CHILD_H
#define ACCESS_CHECK_TESTS_CHILD_H

#include <string>
#include <vector>

// Whose IDs a child runs with: the suite's own, or (the suite being root) the
// real user and group IDs of an unprivileged account, with no supplementary
// groups and the effective IDs left at root.  The second is the case a check
// by real IDs exists for: root's effective IDs would pass nearly every test.
// The child's IDs: its parent's; the unprivileged account's as the real
// ones alone; or as the effective ones alone, where the real ones stay
// root's, and with them the permitted capabilities, not the effective.
enum class Ids { own, unprivileged_real, unprivileged_effective };

inline constexpr unsigned unprivileged_id = 65534;

struct Child {
	std::vector<std::string> argv;	// argv[0] included; empty for none at all
	std::string cwd = ".";
	std::vector<std::string> env;	// the whole environment
	Ids ids = Ids::own;
};

struct Outcome {
	int status;	// exit status, or -1 when the child did not exit
	std::string out;
	std::string err;
};

// An argument vector: the name a program is called by, then its arguments.
std::vector<std::string> argv_of(const std::string &name,
    const std::vector<std::string> &args);

// Runs the program at path as the child describes, with standard input
// from /dev/null, and collects what it writes and how it ends.
Outcome run(const std::string &path, const Child &child);

// An environment for running build tools: the suite's PATH and the C locale.
std::vector<std::string> tool_env();

// The IDs under which a refusal means something: as root, the unprivileged
// real IDs; otherwise the suite's own.
Ids ids_that_can_be_refused();

#endif
