// SPDX-FileCopyrightText: 2026 The access-check authors
// SPDX-License-Identifier: BSD-2-Clause

#include "documents.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "child.h"

// Gives tests the text of the tree's documents, either one named block, which the blocks program
// prints when run as a child, or a whole file read directly, whose backticked spans can then be
// picked out.
std::string
document_block(const std::string &document, const std::string &name)
{
	const std::string blocks = SOURCE_DIR "/tests/blocks";
	Outcome o = run(blocks, {{blocks, SOURCE_DIR "/" + document, name},
	    ".", tool_env(), Ids::own});
	if (o.status != 0) {
		ADD_FAILURE() << document << ": no block " << name << ": "
		    << o.err;
		return "";
	}
	return o.out;
}

std::vector<std::string>
code_spans(const std::string &text)
{
	std::vector<std::string> spans;
	for (size_t open = text.find('`'), close; open != std::string::npos;
	    open = text.find('`', close + 1)) {
		// A backtick with no partner ends the search: "a `b` c `d" yields only "b".
		if ((close = text.find('`', open + 1)) == std::string::npos)
			break;
		spans.push_back(text.substr(open + 1, close - open - 1));
	}
	return spans;
}

std::string
tree_file(const std::string &path)
{
	std::ostringstream text;
	text << std::ifstream(SOURCE_DIR "/" + path).rdbuf();
	return text.str();
}
