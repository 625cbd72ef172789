#include "agents/mcp_file.h"
#include "support/fixtures.h"

namespace quorvex::test {
namespace {

class McpFiles : public ::testing::Test {
protected:
  // The file's new content, else why it stayed as it was.
  std::string add(const std::shared_ptr<const McpFile>& format, const std::string& content,
                  const std::string& url = "https://u") {
    const auto found = format->add(dir.write("config", content), url);
    EXPECT_THAT(dir.files(), ElementsAre("config"));
    if (found == McpState::missing) {
      EXPECT_EQ(format->state(dir / "config", url), McpState::configured);
      return *dir.read("config");
    }
    EXPECT_EQ(dir.read("config"), content);
    if (!found)
      return found.error().text;
    return found == McpState::configured ? "configured" : "conflict";
  }

  TempDir dir;
  const std::shared_ptr<const McpFile> json = jsonMcp("s", "url");
  const std::shared_ptr<const McpFile> toml = tomlMcp();
};

TEST_F(McpFiles, JsonKeepsAllButTheLayout) {
  EXPECT_EQ(add(json, R"({"z":[1.0,1e999],"s":1,"\ud800":"<\u00e9\/","s":{"b":{},"b":null}})"), R"({
  "z": [
    1.0,
    1e999
  ],
  "s": 1,
  "\ud800": "<\u00e9\/",
  "s": {
    "b": {},
    "b": null,
    "quorvex": {
      "url": "https://u"
    }
  }
}
)");
  EXPECT_THAT(add(json, " \n"), StartsWith("{\n  \"s\": {\n"));
}

TEST_F(McpFiles, JsonLeavesAloneWhatItCannotEditSafely) {
  const std::string hint = " (comments and trailing commas aren't supported)";
  const std::map<std::string, std::string> cases{
      {"// c\n{}", "not a JSON object" + hint},
      {R"({"a":1,})", "not valid JSON" + hint},
      {R"({"a":1)", "not valid JSON"},
      {"{} {}", "not valid JSON: more than one value"},
      {R"({"s":null})", R"("s" is not a JSON object)"},
      {R"({"s":{"quorvex":{"url":"https://u/"}}})", "conflict"},
      {R"({"s":{"quorvex":{"url":"https:\/\/u","type":1}}})", "configured"}};
  for (const auto& [content, outcome] : cases)
    EXPECT_EQ(add(json, content), outcome) << content;
}

TEST_F(McpFiles, TomlIsOnlyAppendedTo) {
  const std::string table = "[mcp_servers.quorvex]\nurl = \"https://u\"\n";
  const std::string byHand = "mcp_servers is an inline table; add the server to it by hand";
  const std::map<std::string, std::string> cases{
      {"", table},
      {"a = 1", "a = 1\n\n" + table},
      {"[[x]]\nmcp_servers = 1\n", "[[x]]\nmcp_servers = 1\n\n" + table},
      {"[ mcp_servers . \"quorvex\" ] # c\r\nurl = \"https://u\" # c\r\n", "configured"},
      {"[mcp_servers]\nquorvex = { url = \"https://u\" }", "configured"},
      {"[mcp_servers.quorvex]\nurl = 'https://u'", "conflict"},
      {"[mcp_servers.quorvex.env]", "conflict"},
      {"[mcp_servers.quorvex]\n[[x]]\nurl = \"https://u\"", "conflict"},
      {R"(mcp_servers = { a = { b = "},\"" }, "quorvex" = { url = "https://u" } })", "configured"},
      {R"(mcp_servers = { quorvex = { url = "x" }, other = { url = "https://u" } })", byHand},
      {"\uFEFFmcp_servers = {}", byHand},
      {"a = '''\n[b]\'s\n''' # \"\nc = [\n[1]\n]\nmcp_servers = {}", byHand}};
  for (const auto& [content, outcome] : cases)
    EXPECT_EQ(add(toml, content), outcome) << content;
  EXPECT_THAT(add(toml, "", R"(https://u/"\é)"), EndsWith(R"(url = "https://u/\"\\é")"
                                                          "\n"));
}

TEST_F(McpFiles, TomlTellsKeysFromWhatOnlyLooksLikeThem) {
  const std::map<std::string, std::string> cases{
      {"a = '''\n[Rules]\n'''\nmcp_servers.quorvex.url = \"https://u\"", "configured"},
      {"[mcp_servers]\no.m = [\n [\"a\"], # ]\n]\nquorvex = { url = \"x\" }", "conflict"},
      {R"([mcp_servers."\u0071uorve\U00000078"])", "conflict"},
      {"[[mcp_servers.quorvex]]\nurl = \"https://u\"", "conflict"},
      {"[[mcp_servers]]", "conflict"},
      {R"(mcp_servers.quorvex = { url = "x" } # url = "https://u")", "conflict"},
      {R"(mcp_servers.quorvex = { env = { url = "https://u" } })", "conflict"},
      {"[mcp_servers.quorvex]\na = '''\nurl = \"https://u\"\n'''", "conflict"},
      {"left_open = [", "conflict"}};
  for (const auto& [content, outcome] : cases)
    EXPECT_EQ(add(toml, content), outcome) << content;
  for (const char* without : {"a = '''\n[mcp_servers.quorvex]\n'''", R"(["mcp_servers.quorvex"])",
                              "[[x]]\nmcp_servers.quorvex.url = \"https://u\""})
    EXPECT_THAT(add(toml, without), StartsWith(format("{}\n\n[mcp_servers.quorvex]", without)));
}

} // namespace
} // namespace quorvex::test
