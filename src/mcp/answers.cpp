/*
 * Cuts JSON answers down to chosen members and turns page links into plain cursors.
 */
#include "mcp/answers.h"

namespace quorvex::mcp {

json::Object pick(const json::Value& record, Names names) {
  json::Object picked;
  for (const std::string_view name : names)
    if (record.members().contains(name))
      picked.emplace(name, record[name]);
  return picked;
}

json::Array viewsOf(const json::Value& list,
                    const std::function<json::Object(const json::Value&)>& view) {
  json::Array views;
  // Elements that are not objects are skipped without an error, so the result can be shorter than
  // the list.
  for (const json::Value& element : list.elements())
    if (element.as<json::Object>())
      views.push_back(view(element));
  return views;
}

// A link that is missing, does not parse or has no cursor gives nothing, which marks the end of
// the pages in that direction.
std::optional<std::string> cursorOf(const json::Value& link) {
  std::string cursor = Url::parse(link.string()).value_or(Url()).queryValue("cursor");
  return cursor.empty() ? std::nullopt : std::optional(std::move(cursor));
}

json::Value paged(json::Value page) {
  page.set("next_cursor", cursorOf(page["links"]["next"]));
  page.set("previous_cursor", cursorOf(page["links"]["previous"]));
  return page;
}

} // namespace quorvex::mcp
