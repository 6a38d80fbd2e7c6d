// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include "child.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Passed as an ID, -1 tells setresuid and setresgid to leave that one as it is.
constexpr unsigned unchanged = static_cast<unsigned>(-1);

// The pointers borrow from the strings, which must outlive the result unchanged. The closing null
// is what execve stops at, so an empty list gives a vector of just that null.
std::vector<char *>
c_strings(const std::vector<std::string> &strings)
{
	std::vector<char *> v;
	for (const std::string &s : strings)
		v.push_back(const_cast<char *>(s.c_str()));
	v.push_back(nullptr);
	return v;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void
exec_child(const std::string &path, const Child &child, char *const argv[],
    char *const envp[], int out, int err)
{
	int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
	// The copies dup2 makes do not inherit close-on-exec, so they stay open in the program while
	// the pipe ends they came from close.
	if (in == -1 || dup2(in, 0) == -1 || dup2(out, 1) == -1 ||
	    dup2(err, 2) == -1 || chdir(child.cwd.c_str()) == -1)
		_exit(126);
	if (child.ids == Ids::unprivileged_real &&
	    (setgroups(0, nullptr) == -1 ||
	    setresgid(unprivileged_id, unchanged, unchanged) == -1 ||
	    setresuid(unprivileged_id, unchanged, unchanged) == -1))
		_exit(126);
	// The user ID changes last: once the effective one leaves root, the capabilities that
	// setgroups and setresgid need are gone.
	if (child.ids == Ids::unprivileged_effective &&
	    (setgroups(0, nullptr) == -1 ||
	    setresgid(unchanged, unprivileged_id, unchanged) == -1 ||
	    setresuid(unchanged, unprivileged_id, unchanged) == -1))
		_exit(126);
	execve(path.c_str(), argv, envp);
	_exit(127);
}

// Polls both pipes at once, as a child blocked on a full one would never finish the other. Closes
// both descriptors.
void
drain(int out_fd, int err_fd, std::string &out, std::string &err)
{
	pollfd fds[] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
	std::string *sinks[] = {&out, &err};
	int open_fds = 2;

	while (open_fds > 0) {
		if (poll(fds, 2, -1) == -1) {
			if (errno == EINTR)
				continue;
			std::abort();
		}
		for (int i = 0; i < 2; i++) {
			// A hangup without data also sets revents, and the read then returns 0.
			if (fds[i].revents == 0)
				continue;
			char buf[4096];
			ssize_t n = read(fds[i].fd, buf, sizeof buf);
			if (n > 0) {
				sinks[i]->append(buf, static_cast<size_t>(n));
			} else if (n == 0 || errno != EINTR) {
				close(fds[i].fd);
				// poll skips a negative descriptor and zeroes its revents.
				fds[i].fd = -1;
				open_fds--;
			}
		}
	}
}

}

std::vector<std::string>
argv_of(const std::string &name, const std::vector<std::string> &args)
{
	std::vector<std::string> argv{name};
	argv.insert(argv.end(), args.begin(), args.end());
	return argv;
}

Outcome
run(const std::string &path, const Child &child)
{
	std::vector<char *> argv = c_strings(child.argv);
	std::vector<char *> envp = c_strings(child.env);
	int out[2], err[2];

	if (pipe2(out, O_CLOEXEC) == -1 || pipe2(err, O_CLOEXEC) == -1)
		std::abort();
	pid_t pid = fork();
	if (pid == -1)
		std::abort();
	if (pid == 0)
		exec_child(path, child, argv.data(), envp.data(), out[1], err[1]);
	// While the parent held a write end, drain would never see end of file.
	close(out[1]);
	close(err[1]);

	Outcome outcome{-1, {}, {}};
	// Reading comes before waiting, since a child with more output than a pipe holds cannot exit
	// until it is read.
	drain(out[0], err[0], outcome.out, outcome.err);
	int wstatus;
	while (waitpid(pid, &wstatus, 0) == -1)
		if (errno != EINTR)
			std::abort();
	// A child killed by a signal keeps the -1.
	if (WIFEXITED(wstatus))
		outcome.status = WEXITSTATUS(wstatus);
	return outcome;
}

std::vector<std::string>
tool_env()
{
	const char *path = std::getenv("PATH");
	return {"LC_ALL=C", std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
}

Ids
ids_that_can_be_refused()
{
	return geteuid() == 0 ? Ids::unprivileged_real : Ids::own;
}
