// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#ifndef ACCESS_CHECK_TESTS_DOCUMENTS_H
#define ACCESS_CHECK_TESTS_DOCUMENTS_H

#include <string>
#include <vector>

// The code block a document names, as a reader types it, read by
// tests/blocks; a failure of the test, and empty, where it has none.  The
// document is named from the tree's top: "README.md", "man/access-check.1".
std::string document_block(const std::string &document,
    const std::string &name);

// What each pair of backticks encloses in Markdown text, in order.
std::vector<std::string> code_spans(const std::string &text);

// The whole text of a file of the tree, named from its top.
std::string tree_file(const std::string &path);

#endif
