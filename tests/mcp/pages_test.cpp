// The documentation that is built in.

#include "account/product.h"
#include "base/pattern.h"
#include "mcp/docs/reference_pages.h"
#include "mcp/harness.h"

namespace quorvex::test {
namespace {

// Checks the built-in pages through the `search_documentation` tool, the way a client reads them.
class Pages : public ToolServer {
protected:
  // Calls the tool with a single argument, `page` or `query`, and returns the structured part of
  // the result. A failed call gives an object with `error` in the same place.
  json::Value lookUp(const char* argument, std::string_view value) {
    return parsed(toolResult("search_documentation",
                             json::Fields().add(argument, value).text()))["structuredContent"];
  }

  // A page that is found reports its own slug. `source` serves the failure message, to tell which
  // text holds the broken reference.
  void expectPage(std::string_view slug, std::string_view source) {
    EXPECT_EQ(lookUp("page", slug)["page"]["page"].string(), slug) << "named in " << source;
  }
};

// The first group of every match.
Strings findAll(const Pattern& pattern, std::string_view text) {
  Strings found;
  while (const auto match = pattern.find(text)) {
    found.emplace_back(match->at(1));
    // Goes on after the whole match, not after its group. A pattern that can match nothing would
    // stay in place and loop forever, so patterns passed here must consume at least one character.
    text = {match->front().end(), text.end()};
  }
  return found;
}

TEST_F(Pages, EveryPageThatIsPointedToExists) {
  // The first pattern takes any name that follows the word "page", the second any quoted path in
  // one of the four folders. A reference such as page `schemas/Kind` fits both and is looked up
  // twice.
  const Pattern mentions[] = {Pattern("[Pp]age `([^`]+)`"),
                              Pattern("`((?:api|schemas|errors|cli)/[^`]+)`")};
  // Takes the target of a Markdown link without its `.md` and without an anchor.
  const Pattern link{R"(\]\(([^)]+)\.md[)#])"};
  std::vector<mcp::DocPage> texts =
      mcp::referencePages(mcp::ApiDescription::load(mcp::builtInDescription()).value());
  // Tool descriptions point to pages as well, so the whole tool list is searched as if it were one
  // more page.
  texts.push_back({.slug = "tools/list", .markdown = ask("tools/list")});
  for (const json::Raw page : json::Raw::parse(mcp::builtInPages()).value().elements())
    texts.push_back({.slug = page.stringAt("slug"), .markdown = page.stringAt("markdown")});

  for (const auto& [slug, title, markdown] : texts) {
    for (const Pattern& mention : mentions)
      for (const std::string& target : findAll(mention, markdown))
        expectPage(target, slug);
    // Links are relative to the folder of the page they are on: "errors" for `errors/slow_down`,
    // nothing for `webhooks`.
    const std::string_view folder = slug.contains('/') ? cut(slug, '/').before : "";
    // From `errors/slow_down`, a link to `../webhooks` becomes `webhooks` and one to `api-error`
    // becomes `errors/api-error`. On a page without a folder the pattern leaves a slash in front,
    // which the trim removes. One "../" is enough as long as pages lie at most one folder deep.
    for (const std::string& target : findAll(link, markdown))
      expectPage(target.starts_with("../") ? target.substr(3)
                                           : trim(format("{}/{}", folder, target), "/"),
                 slug);
  }
}

TEST_F(Pages, NameOnlyTheBuiltInAddresses) {
  const std::string api = format("{}/v1", trimRight(defaultApiBase, "/"));
  for (const std::string_view text : {mcp::builtInPages(), mcp::builtInDescription()}) {
    // Without this check the next one would also pass for a text that names no address at all.
    EXPECT_THAT(text, HasSubstr(api));
    // Takes out the two known addresses. If the domain still occurs after that, the text names
    // some other address.
    EXPECT_THAT(replaceAll(replaceAll(text, api, ""), defaultMcpUrl, ""),
                Not(HasSubstr("quorvex.example")));
  }
}

TEST_F(Pages, AreReadWholeByName) {
  // Slashes around the name are ignored, as the page is found all the same.
  const json::Value page = lookUp("page", "/errors/slow_down/")["page"];
  EXPECT_EQ(page["title"].string(), "slow_down");
  EXPECT_THAT(page["markdown"].string(), StartsWith("# slow_down\n\n"));
  // The error repeats the name as it was given, with its slash.
  EXPECT_EQ(lookUp("page", "/nothing")["error"].text(),
            R"({"code":"not-found","detail":"no page /nothing; use a `page` from a search result",)"
            R"("status":404})");
}

TEST_F(Pages, AnswerAnIntegratorsQuestions) {
  // A question, the page that answers it, and what that page's snippet must say.
  const std::array<std::string_view, 3> questions[] = {
      {"sequential routing", "recipients", "one after another"},
      {"checkbox place", "places", "fixed position"},
      {"recipient types", "recipients", "`signer`"},
      {"sign-in-required", "errors/sign-in-required", "quorvex login"},
      {"api-error", "errors/api-error", "no more specific code"},
      {"not-found", "errors/not-found", "does not exist"},
      {"envelope statuses", "envelopes", "`in_progress`"},
      {"How do I cancel an envelope?", "api/cancelEnvelope",
       "POST /v1/envelopes/{envelope_id}/cancel"},
      {"upload a PDF", "documents", "20 MiB"},
      {"upload a local PDF", "documents", "quorvex uploads create"},
      {"embed signing in an iframe", "ceremonies", "embed signing"},
      {"open the signing link in test mode", "emails", "`get_email`"},
      {"download the signed PDF", "deliverables", "fetch the `url`"},
      {"recipient.hard_bounced", "schemas/Recipient.Recipient", "replace them"},
      {"verify webhook signature", "webhooks", "raw body"},
      {"rotate webhook secret", "webhooks", "rotate-secret"},
      {"receive webhooks on localhost", "local-webhooks", "--forward-to"},
      {"template_data_missing", "errors/template_data_missing", "Give a value"},
      {"rate limit 429", "errors/rate_limited", "`Retry-After`"},
      {"roll an API key", "api-keys", "`quorvex api-keys`"},
  };
  // The expected page may stand anywhere among the results. What counts is that it is found and
  // that its snippet already holds the advice.
  for (const auto& [question, page, advice] : questions) {
    const json::Value answer = lookUp("query", question);
    std::map<std::string_view, std::string_view> snippets;
    for (const json::Value& result : answer["results"].elements())
      snippets[result["page"].string()] = result["snippet"].string();
    // If the page is not among the results, the lookup adds an empty snippet, so the check fails
    // and prints the whole answer.
    EXPECT_THAT(snippets[page], HasSubstr(advice)) << question << ": " << answer.text();
  }
}

} // namespace
} // namespace quorvex::test
