// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <cstdio>

// A frame of two pages that holds an array.
int
main(int argc, char *argv[])
{
	char pages[8192];
	(void)std::snprintf(pages, sizeof pages, "%s", argv[0]);
	return pages[argc];
}
