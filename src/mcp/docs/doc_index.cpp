/*
 * Holds the pages in one map sorted by slug and ranks them by how well their terms match a query.
 * Reference pages go in first, so that a site page with a slug already in use can be refused.
 * Scoring reads term counts that countTerms fills, so search runs it before the first scoring;
 * find works without them.
 */
#include "mcp/docs/doc_index.h"

#include <algorithm>

namespace quorvex::mcp {
namespace {

constexpr double titleWeight = 5;
constexpr double occurrenceWeight = 0.25;
constexpr int maxOccurrences = 10; // so that long pages do not drown short ones
constexpr double operationFactor = 1.2;

Expected<std::vector<DocPage>> decodeSitePages(std::string_view text) {
  const Error malformed{"mcp: load docs pages: not a JSON array of pages"};
  const auto array = json::Raw::parse(text);
  if (!array || !array->is(json::Type::array))
    return fail(malformed);
  std::vector<DocPage> pages;
  for (const json::Raw element : array->elements()) {
    json::Record record(element);
    pages.push_back({record.string("slug"), record.string("title"), record.string("markdown")});
    // One check after the three reads covers them all, and a single bad element rejects the whole
    // array.
    if (!record.ok())
      return fail(malformed);
  }
  return pages;
}

} // namespace

Expected<DocIndex> DocIndex::build(const ApiDescription& api, std::string_view sitePages) {
  DocIndex index;
  const auto add = [&](DocPage& page) {
    // The slug must serve as the key before the page is moved from. A slug that is already there
    // gets its page replaced.
    Entry& entry = index.bySlug_[page.slug];
    entry.page = std::move(page);
  };
  for (DocPage& page : referencePages(api))
    add(page);
  std::vector<DocPage> site = TRY(decodeSitePages(sitePages));
  for (DocPage& page : site) {
    // Each page is added before the next is looked up, so this also stops two site pages with the
    // same slug.
    if (page.slug.empty() || index.find(page.slug))
      return fail(Error{
          format("mcp: docs page {} is empty or duplicates a reference page", quote(page.slug))});
    add(page);
  }
  return index;
}

const DocPage* DocIndex::find(std::string_view slug) const {
  const auto found = bySlug_.find(slug);
  return found == bySlug_.end() ? nullptr : &found->second.page;
}

std::vector<DocResult> DocIndex::search(std::string_view query, std::size_t maxResults) {
  if (!termsCounted_)
    countTerms();
  const Terms wanted = terms(query);
  // Pages with the same score stay in the order of their slugs.
  std::multimap<double, const DocPage*, std::greater<>> ranking;
  for (const auto& [slug, entry] : bySlug_)
    if (const double score = entry.score(wanted); score > 0)
      ranking.emplace(score, &entry.page);

  std::vector<DocResult> results;
  for (const auto& [score, page] : ranking)
    if (results.size() < maxResults)
      results.push_back({page->title, page->slug, snippet(page->markdown, wanted)});
  return results;
}

void DocIndex::countTerms() {
  for (auto& [slug, entry] : bySlug_) {
    entry.titleTerms = terms(entry.page.title);
    entry.bodyTerms = terms(entry.page.markdown);
  }
  termsCounted_ = true;
}

// Zero unless the page's text holds one of the terms: its title alone makes no hit.
double DocIndex::Entry::score(const Terms& query) const {
  // For the query "envelope status", a page under "api/" with "envelope" in its title and four
  // times in its body, but no "status", gets 5 + 1 + 0.25 * 4 = 7. Half of the terms were found,
  // which makes 3.5, and the operation factor makes 4.2.
  double sum = 0;
  double found = 0;
  for (const auto& [term, count] : query) {
    if (titleTerms.contains(term))
      sum += titleWeight;
    if (const auto inBody = bodyTerms.find(term); inBody != bodyTerms.end()) {
      // At the cap a term's body adds 1 + 0.25 * 10 = 3.5, still less than one match in the title.
      sum += 1 + occurrenceWeight * std::min(inBody->second, maxOccurrences);
      ++found;
    }
  }
  // An empty query also ends here, before the division by its size.
  if (found == 0)
    return 0;
  sum *= found / static_cast<double>(query.size());
  return page.slug.starts_with(operationPagePrefix) ? sum * operationFactor : sum;
}

} // namespace quorvex::mcp
