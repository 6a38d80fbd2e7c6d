// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include <unistd.h>

int
main()
{
	_exit(0);
}
