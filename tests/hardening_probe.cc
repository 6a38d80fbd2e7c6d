// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <cstdio>

// A frame of two pages that holds an array of int, which
// -fstack-protector-strong guards and -fstack-protector does not.
int
main()
{
	int pages[2048];
	std::size_t n = std::fread(pages, sizeof pages[0], 2048, stdin);
	return n > 0 ? pages[n - 1] : 0;
}
