/*
 * Reads a timestamp in three steps: the pattern checks the shape and the time of day, the calendar
 * type checks the date, and the offset is subtracted to reach UTC.
 */
#include "base/timestamp.h"

#include "base/pattern.h"
#include "base/text.h"

namespace quorvex {
namespace {

const Pattern timestampPattern{R"(^(\d{4})-(\d\d)-(\d\d)T([01]\d|2[0-3]):([0-5]\d):([0-5]\d))"
                               R"((?:\.(\d{1,3})\d*)?(?:Z|([+-])([01]\d|2[0-3]):([0-5]\d))$)"};

} // namespace

Timestamp currentTime() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

std::optional<Timestamp> parseTimestamp(std::string_view text) {
  using namespace std::chrono;
  const auto groups = timestampPattern.find(text);
  if (!groups)
    return std::nullopt;
  const auto number = [&](std::size_t group) {
    // Groups 9 and 10 are empty after a Z and count as 0.
    return static_cast<int>(parseInteger((*groups)[group]).value_or(0));
  };
  // Rejects dates such as February 30, which the pattern lets through.
  const year_month_day date = year(number(1)) / number(2) / number(3);
  if (!date.ok())
    return std::nullopt;
  // Pads on the right, because ".5" means 500 milliseconds; no fraction gives "000".
  const milliseconds fraction(parseInteger(format("{:0<3}", (*groups)[7])).value_or(0));
  const minutes offset = (hours(number(9)) + minutes(number(10))) * ((*groups)[8] == "-" ? -1 : 1);
  return sys_days(date) + hours(number(4)) + minutes(number(5)) + seconds(number(6)) + fraction -
         offset;
}

} // namespace quorvex
