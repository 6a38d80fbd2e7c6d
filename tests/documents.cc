// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include "documents.h"

#include <fstream>

namespace {

// Picks examples and prose out of the manual page and the README under SOURCE_DIR. lines_of_file
// feeds the readers, which go through the lines once and carry what they know of the current
// section, block or paragraph; code_spans works on text already in hand. A file that cannot be
// opened gives no lines, so the results are empty rather than an error.
std::vector<std::string>
lines_of_file(const std::string &path)
{
	std::vector<std::string> lines;
	std::ifstream in(path);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

}

std::vector<std::string>
manual_examples()
{
	std::vector<std::string> examples;
	bool in_section = false, in_display = false;
	for (const std::string &line :
	    lines_of_file(SOURCE_DIR "/man/access-check.1")) {
		if (line.rfind(".Sh ", 0) == 0)
			in_section = line == ".Sh EXAMPLES";
		else if (in_section && line.rfind(".Bd -literal", 0) == 0)
			examples.emplace_back(), in_display = true;
		else if (line == ".Ed")
			in_display = false;
		else if (in_display) {
			std::string typed = line;
			for (size_t at; (at = typed.find("\\e")) != std::string::npos;)
				typed.replace(at, 2, "\\");
			examples.back() += typed + "\n";
		}
	}
	return examples;
}

std::vector<std::string>
readme_blocks(const std::string &heading)
{
	std::vector<std::string> blocks;
	bool in_section = false, in_block = false;
	for (const std::string &line : lines_of_file(SOURCE_DIR "/README.md")) {
		if (line.rfind("#", 0) == 0) {
			in_section = line == heading;
			in_block = false;
		} else if (in_section && line.rfind("    ", 0) == 0) {
			if (!in_block)
				blocks.emplace_back();
			blocks.back() += line.substr(4) + "\n";
			in_block = true;
		} else if (!line.empty()) {
			// An empty line skips this branch too, so it is dropped and leaves the block open: two
			// indented runs with only that between them join into one.
			in_block = false;
		}
	}
	return blocks;
}

std::string
readme_paragraph(const std::string &words)
{
	std::string paragraph;
	for (const std::string &line : lines_of_file(SOURCE_DIR "/README.md")) {
		if (!line.empty()) {
			paragraph += (paragraph.empty() ? "" : " ") + line;
			continue;
		}
		if (paragraph.find(words) != std::string::npos)
			return paragraph;
		paragraph.clear();
	}
	// A last paragraph may have no empty line after it to trigger the check in the loop.
	return paragraph.find(words) != std::string::npos ? paragraph : "";
}

std::vector<std::string>
code_spans(const std::string &text)
{
	std::vector<std::string> spans;
	for (size_t open = text.find('`'), close; open != std::string::npos;
	    open = text.find('`', close + 1)) {
		// A backtick without a partner ends the search: "`a` and `b" gives a alone.
		if ((close = text.find('`', open + 1)) == std::string::npos)
			break;
		spans.push_back(text.substr(open + 1, close - open - 1));
	}
	return spans;
}
