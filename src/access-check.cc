// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// Builds an access(2) mode from the options and exits with that call's answer for the first
// operand: 0 when granted, 255 when -1 is cut to eight bits. Wrong usage exits 1.
void
show_usage(const char *name)
{
	(void)std::fprintf(stderr, "Usage: %s [-r] [-w] [-x] [-f] filename\n",
	    name);
}

}

int
main(int argc, char *argv[])
{
	int mode = 0;
	int noptions = 0;
	int ch;

	while ((ch = getopt(argc, argv, "rwxf")) != -1) {
		switch (ch) {
		case 'r':
			mode |= R_OK;
			noptions++;
			break;
		case 'w':
			mode |= W_OK;
			noptions++;
			break;
		case 'x':
			mode |= X_OK;
			noptions++;
			break;
		case 'f':
			noptions++;
			break;
		default:
			show_usage(argv[0]);
			std::exit(1);
		}
	}
	// -f alone leaves mode 0, which is F_OK; only without options is reading tested.
	if (noptions == 0)
		mode = R_OK;

	if (optind < argc)
		std::exit(access(argv[optind], mode));
	/* execve(2) allows an empty argument vector: no name to show. */
	show_usage(argc > 0 ? argv[0] : "access-check");
	std::exit(1);
}
