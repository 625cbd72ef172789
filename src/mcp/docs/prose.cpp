/*
 * Breaks text into countable search terms, picks the line of a page to show for a query, and folds
 * white space. snippet splits each line with terms, so a line matches by the same rules as the
 * page did. The work goes by code points, so that a character of several bytes is never cut.
 */
#include "mcp/docs/prose.h"

#include "base/text.h"
#include "base/unicode.h"

#include <algorithm>
#include <array>

namespace quorvex::mcp {
namespace {

constexpr std::array<std::string_view, 18> stopWords{"the", "an",   "of",   "to",  "in", "is",
                                                     "and", "or",   "for",  "how", "do", "can",
                                                     "on",  "with", "what", "be",  "it", "this"};

constexpr std::size_t maxSnippetLength = 240; // in characters

std::string shortened(std::string_view line) {
  const std::u32string characters = runes(line);
  if (characters.size() <= maxSnippetLength)
    return std::string(line);
  // Keeps 239 characters, so that the ellipsis brings the result to exactly 240.
  std::string kept;
  for (const char32_t rune : characters.substr(0, maxSnippetLength - 1))
    appendRune(kept, rune);
  return kept + "…";
}

} // namespace

Terms terms(std::string_view text) {
  Terms counts;
  std::string word;
  const auto endWord = [&] {
    // The size is in bytes: "a" drops out, but a single "é", two bytes in UTF-8, counts as a word.
    if (word.size() > 1 && std::ranges::count(stopWords, word) == 0)
      ++counts[word];
    word.clear();
  };
  char32_t previous = ' ';
  for (const char32_t rune : runes(text)) {
    // "envelopeId" gives "envelope" and "id", but a run of capitals stays whole: "PDFFile" gives
    // "pdffile". This is why `previous` holds the rune as written, not its lower case.
    if (isUpper(rune) && isLower(previous))
      endWord();
    if (isLetter(rune) || isDigit(rune))
      appendRune(word, toLower(rune));
    else
      endWord();
    previous = rune;
  }
  // The last word may have no separator behind it to end it.
  endWord();
  return counts;
}

std::string snippet(std::string_view markdown, const Terms& query) {
  const auto isWanted = [&](const auto& term) { return query.contains(term.first); };
  std::string_view first;
  for (const std::string_view line : split(markdown, '\n')) {
    if (line.starts_with('#'))
      continue;
    if (std::ranges::any_of(terms(line), isWanted))
      return shortened(trimSpace(line));
    // Blank lines leave this empty, so the first line with text wins. A page of headings alone
    // gives an empty snippet.
    if (first.empty())
      first = trimSpace(line);
  }
  return shortened(first);
}

std::string oneLine(std::string_view text) {
  std::string line;
  for (const char32_t rune : runes(trimSpace(text))) {
    if (!isSpace(rune))
      appendRune(line, rune);
    else if (!line.ends_with(' '))
      line += ' ';
  }
  return line;
}

} // namespace quorvex::mcp
