// Prose as the documentation search sees it: its terms, and the line that shows a match.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvex::mcp {

// How often each term occurs.
using Terms = std::unordered_map<std::string, int>;

// The words in lower case, with camelCase taken apart. Stop words and words of one byte drop out.
Terms terms(std::string_view text);

// The first line that holds one of the terms, else the first line of all; never a heading.
std::string snippet(std::string_view markdown, const Terms& query);

// The text with one blank for each run of white space, and none at its ends.
std::string oneLine(std::string_view text);

} // namespace quorvex::mcp
