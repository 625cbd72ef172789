#include "base/json_value.h"
#include "support/fixtures.h"

namespace quorvex::test {
namespace {

std::string compact(std::string_view text) {
  return json::Value(json::Raw::parse(text).value()).text();
}

TEST(Json, AcceptsExactlyTheGrammar) {
  for (const char* valid : {"0", "-0.5e+3", " [ ] ", "{}", R"({"a":[1,{"b":null}],"a":true})",
                            "1e999", R"("\ud800\/")", "\"\xff\"", "[[],{}]"})
    EXPECT_TRUE(json::Raw::parse(valid)) << valid;
  for (const char* invalid :
       {"",    "01",     "1.",     "-",       "+1",        ".5",          "1e",       "[1,]",
        "[,]", "[1 2]",  "{,}",    "{\"a\"}", "{1:2}",     "[}",          "{\"a\":}", "{\"a\":1,}",
        "nul", "1 1",    "\"\t\"", "\"\\x\"", "\"\\u12\"", "\"\\u+123\"", "\"",       "[[]",
        "[]]", "// c\n1"})
    EXPECT_FALSE(json::Raw::parse(invalid)) << invalid;
}

TEST(Json, BoundsNesting) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(json::Raw::parse(nested(10000)));
  EXPECT_FALSE(json::Raw::parse(nested(10001)));
  EXPECT_FALSE(json::Raw::parse(std::string(1 << 20, '[')));
  EXPECT_TRUE(json::Value::parse(nested(1000)));
  EXPECT_FALSE(json::Value::parse(nested(5000)));
}

TEST(Json, PassesTextOnWithItsOrderAndSpelling) {
  EXPECT_EQ(compact(R"( {"b": 1.50, "a": [1e999, "\u00e9\/ x"], "b": {} } )"),
            R"({"b":1.50,"a":[1e999,"\u00e9\/ x"],"b":{}})");
  EXPECT_EQ(compact("\"<&>\u2028é\xff\""), R"("\u003c\u0026\u003e\u2028é\ufffd")");
}

TEST(Json, WritesTreesSortedAndEscaped) {
  EXPECT_EQ(json::Value::parse(R"({"b":[2.50,1e21,1e-7,-0,1E2,9007199254740993,)"
                               R"(18446744073709551615],"a":"\ud83d\ude00\ud800\u0001\n\"<"})")
                ->text(),
            R"({"a":"😀�\u0001\n\"\u003c","b":[2.5,1e+21,1e-7,-0,100,9007199254740993,)"
            R"(18446744073709551615]})");
  EXPECT_FALSE(json::Value::parse("[1e999]"));
}

TEST(Json, FillsRecordsLenientlyButNotFromWrongTypes) {
  json::Record record(R"({"NAME":"a","name":"b","Name":null,"n":7,"other":[]})");
  EXPECT_EQ(record.string("name"), "b");
  EXPECT_EQ(record.integer("n"), 7);
  EXPECT_EQ(record.string("absent"), "");
  EXPECT_TRUE(record.ok());

  for (const char* text : {R"({"n":"7"})", R"({"n":7.0})", R"({"n":1e30})", "[]", "{"}) {
    json::Record wrong(text);
    wrong.integer("n");
    EXPECT_FALSE(wrong.ok()) << text;
  }
}

TEST(Json, IndentsWithoutChangingTokens) {
  EXPECT_EQ(json::indent(R"({"a":[1.0, "<,:"],"b":{ },"c":[[]]})"), R"({
  "a": [
    1.0,
    "<,:"
  ],
  "b": {},
  "c": [
    []
  ]
})");
}

} // namespace
} // namespace quorvex::test
