// One page of a list, with the command line that gets the next.
#pragma once

#include "cli/exec.h"

namespace quorvex {

inline constexpr OptSpec limitOption{"limit", "<count>", "Items per page, 1 to 20 (default 20)"};
inline constexpr OptSpec cursorOption{
    "cursor", "<cursor>", "Cursor of the page to get, from a previous result's next_cursor"};

struct ListSpec {
  enum class Paging {
    links,  // the public API: a link to the next page
    cursor, // the internal API: the next cursor itself
  };

  struct Filter {
    std::string_view option;
    std::string_view parameter; // empty for an option that went into the path
  };

  std::string path;
  std::vector<Filter> filters;
  Paging paging = Paging::links;
  std::string code;
  std::string_view title;
  std::string_view noun;
  std::vector<std::string_view> columns; // members of an item
};

// Checks --limit and --cursor.
Step<> preparePage(Exec& x);

Result listPage(const Context& ctx, const Exec& x, const ListSpec& spec);

// A member of the service's JSON as the text of a cell; empty when it is absent or null.
std::string cellText(json::Raw object, std::string_view member);

} // namespace quorvex
