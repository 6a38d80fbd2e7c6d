// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#ifndef ACCESS_CHECK_TESTS_DOCUMENTS_H
#define ACCESS_CHECK_TESTS_DOCUMENTS_H

#include <string>
#include <vector>

// The manual's example displays as a reader types them: the literal blocks
// of its EXAMPLES section, with mdoc's \e turned back into a backslash.
std::vector<std::string> manual_examples();

// The README's code blocks under a heading ("## Example"), as typed: each
// run of lines indented by four spaces, without the indent.
std::vector<std::string> readme_blocks(const std::string &heading);

// The README's paragraph that holds these words, as a reader reads it: its
// lines joined by single spaces, so that words may wrap; empty where there
// is none.
std::string readme_paragraph(const std::string &words);

// What each pair of backticks encloses in Markdown text, in order.
std::vector<std::string> code_spans(const std::string &text);

#endif
