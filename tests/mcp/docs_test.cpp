/*
 * Tests the documentation behind the tool server: converting API schemas to JSON Schema, writing
 * reference pages from the API description, and searching pages. The last test checks that a
 * server refuses to start from a broken description or broken pages. Small YAML texts are loaded
 * by `describe`, and `indexOf` builds a search index without any reference pages, so the expected
 * results depend only on the text in each test.
 */
#include "mcp/docs/doc_index.h"
#include "mcp/docs/json_schema.h"
#include "mcp/server.h"
#include "support/fixtures.h"

namespace quorvex::test {
namespace {

using namespace mcp;

// "@Name" stands for a reference to a component schema.
ApiDescription describe(std::string_view yaml) {
  // The replacement opens a quote that the YAML has to close, which is why references are written
  // as `{@A'}` with a single quote at the end.
  return ApiDescription::load(replaceAll(yaml, "@", "$ref: '#/components/schemas/")).value();
}

DocIndex indexOf(const Headers& pages) {
  json::Array array;
  // The slug doubles as the title, so a word in a slug also counts as a word in the title.
  for (const auto& [slug, markdown] : pages)
    array.push_back(json::Object{{"slug", slug}, {"title", slug}, {"markdown", markdown}});
  return DocIndex::build(describe("{}"), json::Value(array).text()).value();
}

TEST(JsonSchema, CarriesTheKeywordsOverAndCutsCyclesAndDepth) {
  // `nullable` adds null to both the type and the enum, or wraps a `oneOf` in an `anyOf`. A
  // `minLength` of 0 says nothing and goes, but a `maxLength` of 0 stays. A schema that contains
  // itself becomes a plain object, while using D twice side by side is no cycle and expands both
  // times. In the last case D lies too deep, so its description shrinks to one line that names its
  // page.
  const std::pair<std::string, std::string> cases[] = {
      {"{type: string, nullable: true, enum: [a, 1, '1'], title: T, description: \" d \\n\"}",
       R"({"description":"d","enum":["a",1,"1",null],"type":["string","null"]})"},
      {"{type: [number, 'null'], minLength: 0, maxLength: 0, minimum: 0.5, default: false}",
       R"({"default":false,"maxLength":0,"minimum":0.5,"type":["number","null"]})"},
      {"{nullable: true, oneOf: [{additionalProperties: true}, {additionalProperties: false}]}",
       R"({"anyOf":[{"oneOf":[{},{"additionalProperties":false}]},{"type":"null"}]})"},
      {"{properties: {self: {@A'}}, required: [self]}",
       R"({"properties":{"self":{"type":"object"}},"required":["self"]})"},
      {"{allOf: [{@D'}, {@D'}]}",
       R"({"allOf":[{"description":"The\nend.","enum":["x"],"type":"string"},)"
       R"({"description":"The\nend.","enum":["x"],"type":"string"}]})"},
      {"{items: {@B'}}",
       R"({"items":{"items":{"additionalProperties":{"description":"The end. See )"
       R"(search_documentation page `schemas/D`.","enum":["x"],"type":"string"}}}})"},
  };
  // Ends in "A: " so that each case can be appended as the body of schema A.
  const std::string others = R"(
components:
  schemas:
    B: {items: {@C'}}
    C: {additionalProperties: {@D'}}
    D: {type: string, enum: [x], description: "The\nend."}
    A: )";
  for (const auto& [schema, converted] : cases)
    EXPECT_EQ(componentSchema(describe(others + schema), "A")->text(), converted);
}

TEST(ReferencePages, DescribeOperationsAndSchemas) {
  const ApiDescription api = describe(R"(
paths:
  /things/{id}:
    get: {summary: No page without an ID}
    post:
      operationId: CreateUploadUrl
      description: |
        Makes one.
      parameters:
        - $ref: '#/components/parameters/Id'
        - {name: kind, in: query, schema: {@Kind'}}
      requestBody: {content: {application/json: {schema: {@Thing'}}}}
      responses:
        200: {content: {application/json: {schema: {type: object}}}}
        201: {content: {application/json: {schema: {@Kind'}}}}
components:
  parameters:
    Id: {name: id, in: path}
  schemas:
    Kind: {description: "A\n kind.", enum: [a, 2.50]}
    Thing:
      anyOf: [{@Kind'}, {type: [string, 'null']}]
      required: [kind]
      properties:
        list: {type: array, nullable: true, items: {@Kind'}}
        kind: {@Kind'}
)");
  Strings pages;
  for (const DocPage& page : referencePages(api))
    pages.push_back(page.slug + ' ' + page.markdown);
  // The operation without an ID gets no page, and the 200 answer with its inline schema gets no
  // line. Descriptions keep their line breaks on a schema's own page but are joined into one line
  // inside lists. The number 2.50 is written as 2.5.
  EXPECT_THAT(
      pages,
      ElementsAre(
          "api/CreateUploadUrl # Create upload url\n\n`POST /v1/things/{id}`\n\nMakes one.\n\n"
          "## Parameters\n\n- `id` (path)\n- `kind` (query): A kind.\n\n"
          "Request body: `Thing` (page `schemas/Thing`).\n\n"
          "Response 201: `Kind` (page `schemas/Kind`).\n\n",
          "schemas/Kind # Kind\n\nA\n kind.\n\nOne of: `a`, `2.5`.\n\n",
          "schemas/Thing # Thing\n\n"
          "Any of:\n\n- `Kind` (page `schemas/Kind`)\n- an inline string\n\n"
          "## Properties\n\n"
          "- `kind` (Kind, required): A kind. One of: `a`, `2.5`. See `schemas/Kind`.\n"
          "- `list` (array of Kind or null)\n"));
}

TEST(Search, FindsTermsAndSnippets) {
  // Common words and the lone digit are dropped. A capital after a small letter starts a new term,
  // but "APIKey" stays whole. The underscore separates too, so "envelope" is counted twice.
  EXPECT_EQ(terms("How do I createEnvelope with an APIKey? É 2 v1_envelope"),
            (Terms{{"create", 1}, {"envelope", 2}, {"apikey", 1}, {"é", 1}, {"v1", 1}}));
  const std::string page = "# Ink\n \n First \nInk " + join(Strings(300, "é"), "");
  // Counts characters, not bytes: 4 + 235 + 1 for the ellipsis makes 240, although "é" takes two
  // bytes in UTF-8. The heading also holds the word but is passed over.
  EXPECT_EQ(snippet(page, terms("ink")), "Ink " + join(Strings(235, "é"), "") + "…");
  // Without a match the snippet is the first line that is neither a heading nor blank, trimmed.
  EXPECT_EQ(snippet(page, terms("paper")), "First");
}

TEST(Search, RanksPages) {
  DocIndex index = indexOf({
      {"pen", "only in the title"},
      {"b", "ink pen"},                        // 2.5
      {"a", "pen ink"},                        // 2.5
      {"api/z", "pen ink"},                    // 2.5 * 1.2
      {"long", join(Strings(50, "ink"), " ")}, // 3.5 / 2
      {"ink", "pen"},                          // 6.25 / 2
      {"last", "ink"},
  });
  Strings ranked;
  for (const DocResult& result : index.search("the pen and ink", 5))
    ranked.push_back(result.page);
  // The scores are 3.125, 3, 2.5, 2.5 and 1.75. At equal scores "a" comes before "b", although "b"
  // was indexed first. The limit of five cuts off the rest.
  EXPECT_THAT(ranked, ElementsAre("ink", "api/z", "a", "b", "long"));
  // Five pages have the word, but the page "pen" has it in its title alone, which is not enough to
  // be found.
  EXPECT_THAT(index.search("pen", 10), SizeIs(4));
  // A query of nothing but common words finds no page rather than every page.
  EXPECT_THAT(index.search("how do I", 10), IsEmpty());
}

TEST(StartUp, RefusesABrokenDescriptionOrPages) {
  const std::string_view sound = builtInDescription();
  // Each row holds a description, the pages and the start of the expected error. The last two rows
  // rename something in the built-in description that the server looks up by name. The page in the
  // fifth row has no text and also takes the slug of a reference page.
  const std::array<std::string, 3> cases[] = {
      {"a: [", "[]", "mcp: load public.yaml: line "},
      {"a: {$ref: 'other.yaml#/a'}", "[]", "mcp: load public.yaml: cannot resolve "},
      {"a: {$ref: '#/a'}", "[]", "mcp: load public.yaml: cannot resolve "},
      {"{}", "[5]", "mcp: load docs pages: "},
      {std::string(sound), R"([{"slug":"api/getEnvelope"}])",
       R"(mcp: docs page "api/getEnvelope" is empty or duplicates a reference page)"},
      {replaceAll(sound, "Event.Type", "Event.Kind"), "[]",
       R"(mcp: public.yaml has no schema "Event.Type")"},
      {replaceAll(sound, "  edits:", "  changes:"), "[]", "mcp: Template.EditsInput has no edits"},
  };
  for (const auto& [description, pages, error] : cases) {
    const auto server = Server::create(description, pages);
    // "started" begins with none of the expected errors, so a server that accepts broken input
    // fails the test.
    EXPECT_THAT(server ? "started" : server.error().text, StartsWith(error));
  }
}

} // namespace
} // namespace quorvex::test
