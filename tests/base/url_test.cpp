#include "account/addresses.h"
#include "support/fixtures.h"

namespace quorvex::test {
namespace {

TEST(Url, KeepsEscapesAndEscapesWhatCannotBeSent) {
  EXPECT_EQ(Url::parse("HTTPS://u@Host:8/a%2Fb/../é x?s=a%2B[1]|&b= #f")->text(),
            "https://u@Host:8/a%2Fb/../%C3%A9%20x?s=a%2B[1]|&b=%20#f");
  for (const char* text : {"http://a b/", "http://h/%zz", "http://h/\n", "http://h:x/", "://h"})
    EXPECT_FALSE(Url::parse(text)) << text;
}

TEST(Url, GivesTheLastPathElementAndQueryValues) {
  const std::map<std::string, std::string> elements{{"https://h/a/b%20c//", "b c"},
                                                    {"about:blank", "."},
                                                    {"https://h", "."},
                                                    {"https://h//", "/"},
                                                    {"plain", "plain"}};
  for (const auto& [url, element] : elements)
    EXPECT_EQ(Url::parse(url)->lastPathElement(), element) << url;
  EXPECT_EQ(Url::parse("/v1/x?a=1&cursor=s%5F1+2&cursor=b")->queryValue("cursor"), "s_1 2");
}

TEST(Url, EscapesSegmentsAndQueries) {
  EXPECT_EQ(escapePathSegment("a/b?c d:@é"), "a%2Fb%3Fc%20d:@%C3%A9");
  EXPECT_EQ(querySuffix({{"q", "a b+&="}, {"a", ""}}), "?a=&q=a+b%2B%26%3D");
}

TEST(Url, TrustsPlainHttpOnLoopbackOnly) {
  for (const char* url : {"https://h", "http://localhost:1/", "http://127.9.9.9", "http://[::1]:1",
                          "http://[::ffff:127.0.0.1]"})
    EXPECT_TRUE(isTrustedBase(url)) << url;
  for (const char* url : {"http://h", "http://LOCALHOST", "http://localhost.evil.example",
                          "http://127.0.0.1@h", "https://u@h", "https://", "ftp://localhost", ""})
    EXPECT_FALSE(isTrustedBase(url)) << url;
}

} // namespace
} // namespace quorvex::test
