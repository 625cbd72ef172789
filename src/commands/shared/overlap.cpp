/*
 * Converts overlaps between text such as "36h" and seconds, with one unit table that parsing
 * searches by letter and formatting by divisibility.
 */
#include "commands/shared/overlap.h"

#include "base/pattern.h"
#include "base/text.h"

#include <algorithm>
#include <array>

namespace quorvex {
namespace {

using namespace std::chrono_literals;

// Seven digits at most, so even 9999999d, or 863,999,913,600 seconds, fits in 64 bits before the
// limit of 7 days is applied.
const Pattern overlapPattern{"^(0|[1-9][0-9]{0,6})([smhd])$"};

struct Unit {
  std::string_view letter;
  std::string_view word;
  std::chrono::seconds length;
};

// Largest first, since formatOverlap takes the first unit that divides: 129,600 seconds is no
// multiple of a day but is 36 hours. Seconds divide everything, so that search always succeeds.
constexpr auto units = std::to_array<Unit>(
    {{"d", "day", 24h}, {"h", "hour", 1h}, {"m", "minute", 1min}, {"s", "second", 1s}});

} // namespace

std::optional<std::chrono::seconds> parseOverlap(std::string_view text) {
  if (text == "0")
    return 0s;
  const auto groups = overlapPattern.find(text);
  if (!groups)
    return std::nullopt;
  const auto overlap = parseInteger((*groups)[1]).value_or(0) *
                       std::ranges::find(units, (*groups)[2], &Unit::letter)->length;
  return overlap <= std::chrono::days(7) ? std::optional(overlap) : std::nullopt;
}

std::string formatOverlap(std::chrono::seconds overlap) {
  const Unit& unit =
      *std::ranges::find_if(units, [&](const Unit& each) { return overlap % each.length == 0s; });
  const auto count = overlap / unit.length;
  return format("{} {}{}", count, unit.word, count == 1 ? "" : "s");
}

} // namespace quorvex
