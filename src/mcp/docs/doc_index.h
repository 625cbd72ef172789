// All documentation pages, by name and by search.
#pragma once

#include "mcp/docs/prose.h"
#include "mcp/docs/reference_pages.h"

namespace quorvex::mcp {

struct DocResult {
  std::string title;
  std::string page;
  std::string snippet;
};

class DocIndex {
public:
  // The reference pages, and the site's pages from a JSON array of {slug, title, markdown}.
  static Expected<DocIndex> build(const ApiDescription& api, std::string_view sitePages);

  // Null when there is no such page.
  const DocPage* find(std::string_view slug) const;

  // The best pages first. It is the first search that counts the terms of every page, so that
  // start-up need not.
  std::vector<DocResult> search(std::string_view query, std::size_t maxResults);

private:
  struct Entry {
    DocPage page;
    Terms titleTerms;
    Terms bodyTerms;

    double score(const Terms& query) const;
  };

  DocIndex() = default;

  void countTerms();

  std::map<std::string, Entry, std::less<>> bySlug_;
  bool termsCounted_ = false;
};

} // namespace quorvex::mcp
