// The tool that searches and reads the built-in documentation. It never calls the service.

#include "mcp/tools/catalog.h"
#include "mcp/tools/properties.h"

namespace quorvex::mcp {
namespace {

// The same range feeds the published schema and the reading of the argument, so the two cannot
// drift apart.
constexpr IntegerRange resultCounts{.minimum = 1, .maximum = 10, .fallback = 5};

// Slashes at either end of the name are ignored, so "/guides/routing/" looks up "guides/routing".
// The error repeats the name as the agent gave it, and its 404 is set by hand, as no request is
// made.
Outcome<> readPage(const DocIndex& docs, std::string_view name) {
  const DocPage* page = docs.find(trim(name, "/"));
  if (!page)
    return fail(ToolError{.code = "not-found",
                          .status = 404,
                          .detail = format("no page {}; use a `page` from a search result", name)});
  const json::Object whole{
      {"title", page->title}, {"page", page->slug}, {"markdown", page->markdown}};
  // Wrapped under `page`, so that the agent can tell a whole page from the `results` of a search.
  return json::Object{{"page", whole}};
}

Outcome<> searchDocumentation(DocIndex& docs, const Call& call) {
  // Read first because it takes precedence: when it is given, neither the query nor the result
  // count is looked at.
  const std::string page = TRY(call.str("page"));
  if (!page.empty())
    return readPage(docs, page);
  const std::string query = TRY(call.str("query"));
  // A query of nothing but spaces counts as missing.
  if (trimSpace(query).empty())
    return invalidArgs("query or page is required");
  const int maxResults = TRY(call.integer("max_results", resultCounts));

  // A search without hits is still a success, with an empty array.
  json::Array results;
  for (const DocResult& hit : docs.search(query, static_cast<std::size_t>(maxResults)))
    results.push_back(
        json::Fields().add("title", hit.title).add("page", hit.page).add("snippet", hit.snippet));
  return json::Object{{"results", results}};
}

// The index is shared by pointer because std::function needs a callable that can be copied; copies
// of the tool then use one index instead of duplicating it.
Tool searchDocumentationTool(const std::shared_ptr<DocIndex>& docs) {
  return {
      .name = "search_documentation",
      .title = "Search the documentation",
      .description =
          "Searches the Quorvex docs (every endpoint, schema, field and enum, the guides, "
          "webhook events and error codes) and returns ranked results with a `title`, `page` and "
          "`snippet`; or, with `page`, returns that page in full as Markdown. Use it before "
          "create_envelope whenever you're unsure about a field name, an enum value, a place or "
          "recipient type, an event or an error code, instead of guessing.",
      .properties = {{"query", strProp("Keywords or a question, e.g. `sequential routing` or "
                                       "`checkbox place`. Required unless `page` is given.")},
                     {"max_results", intProp(resultCounts, "How many results.")},
                     {"page",
                      strProp("A result's `page` to read in full; `query` is then ignored.")}},
      .annotations = onlyReads,
      .run = [docs](const Call& call) { return searchDocumentation(*docs, call); },
  };
}

} // namespace

// Takes the index over; from here it lives as long as some copy of the tool's `run` does.
Tools documentationTools(DocIndex docs) {
  return {searchDocumentationTool(std::make_shared<DocIndex>(std::move(docs)))};
}

} // namespace quorvex::mcp
