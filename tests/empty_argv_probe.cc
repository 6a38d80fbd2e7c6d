// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

// The command's main, under another name, called as Linux before 5.18
// calls a program run with no argument vector: argc 0, and argv holding
// the null pointer alone.
#define main access_check_main
#include "../src/access-check.cc"
#undef main

int
main()
{
	char *argv[] = {nullptr};
	return access_check_main(0, argv);
}
