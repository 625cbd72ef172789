#include "base/text.h"
#include "base/timestamp.h"
#include "support/fixtures.h"

namespace quorvex::test {
namespace {

TEST(Text, QuotesLikeAStringLiteral) {
  EXPECT_EQ(quote("a\"\\\n\x1b\x7f\xff é\u0085\u00a0"), R"("a\"\\\n\x1b\x7f\xff é\u0085\u00a0")");
}

TEST(Text, TrimsUnicodeSpaceButNoBrokenCharacter) {
  EXPECT_EQ(trimSpace("\u00a0\t a b\u2003\r\n"), "a b");
  EXPECT_EQ(trimSpace(" \xa0"), "\xa0");
  EXPECT_EQ(trimSpace(" \n"), "");
}

TEST(Text, FindsTextAtEveryOffset) {
  for (std::size_t at = 0; at <= 60; ++at) {
    const std::string text = std::string(60, 'a').insert(at, "aba");
    EXPECT_EQ(findText(text, "aba"), at);
    EXPECT_EQ(findText(text, "aca"), std::string::npos);
  }
}

TEST(Text, ParsesOnlyWholeDecimalIntegers) {
  EXPECT_EQ(parseInteger("+07"), 7);
  EXPECT_EQ(parseInteger("-3"), -3);
  for (const char* text : {"", "+", "+-1", " 1", "1.0", "0x1", "9223372036854775808"})
    EXPECT_FALSE(parseInteger(text)) << text;
}

TEST(Text, WritesNumbersWithoutExponent) {
  EXPECT_EQ(plainDecimal(3.0), "3");
  EXPECT_EQ(plainDecimal(-2.50), "-2.5");
  EXPECT_EQ(plainDecimal(1e23), "100000000000000000000000");
  EXPECT_EQ(plainDecimal(1.5e-7), "0.00000015");
}

TEST(Timestamp, ReadsOffsetsAndRefusesImpossibleDates) {
  EXPECT_EQ(parseTimestamp("1970-01-01T01:00:01.5+01:00"), Timestamp(Duration(1500)));
  EXPECT_GT(parseTimestamp("9999-12-31T23:59:59.123456789Z"), currentTime());
  for (const char* text : {"", "2026-02-30T00:00:00Z", "2026-01-01 00:00:00Z", "2026-01-01"})
    EXPECT_FALSE(parseTimestamp(text)) << text;
}

} // namespace
} // namespace quorvex::test
