/*
 * Prepares outside text for display and for command lines. Spelling suggestions and
 * control-character blanking work on decoded code points, while clipping and quoting work on
 * bytes.
 */
#include "cli/words.h"

#include "base/unicode.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace quorvex {
namespace {

// One row of the edit-distance table is enough. Before the first letter of a, row[i] is i, the
// cost of building i letters of b from nothing. Swapped neighbours cost two edits, so "lsit" is 2
// away from "list".
std::size_t levenshtein(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (const char32_t letter : a) {
    // Keeps the upper-left value, which the update of the row would otherwise overwrite.
    std::size_t diagonal = row[0]++;
    for (std::size_t i = 1; i < row.size(); ++i) {
      const std::size_t substituted = diagonal + (letter == b[i - 1] ? 0 : 1);
      diagonal = std::exchange(row[i], std::min({substituted, row[i] + 1, row[i - 1] + 1}));
    }
  }
  return row.back();
}

} // namespace

std::string clip(std::string_view text) {
  constexpr std::size_t limit = 40;
  return std::string(text.substr(0, limit)) + (text.size() > limit ? "…" : "");
}

std::optional<std::string> suggestWord(std::string_view word, Strings candidates) {
  std::ranges::sort(candidates);
  const std::u32string typed = runes(word);
  std::optional<std::string> closest;
  // Starting at 3 with a strict comparison admits distances 0 to 2. It also keeps the earlier of
  // two equals, which is why the candidates are sorted first.
  std::size_t smallest = 3;
  for (const std::string& candidate : candidates) {
    if (const std::size_t distance = levenshtein(typed, runes(candidate)); distance < smallest) {
      smallest = distance;
      closest = candidate;
    }
  }
  return closest;
}

std::string shellQuote(std::string_view word) {
  const auto plain = [](char c) {
    return isAsciiAlnum(c) || std::string_view("-_.:/@").contains(c);
  };
  if (!word.empty() && std::ranges::all_of(word, plain))
    return std::string(word);
  // A single quote closes the string, is escaped outside it and opens it again: it's becomes
  // 'it'\''s'. An empty word becomes '', so it still counts as an argument.
  return format("'{}'", replaceAll(word, "'", R"('\'')"));
}

std::string safeText(std::string_view text) {
  std::string safe;
  for (const char32_t rune : runes(text))
    appendRune(safe, isControl(rune) ? U' ' : rune);
  return safe;
}

} // namespace quorvex
