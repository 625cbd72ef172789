/*
 * Checks find-and-replace edits at two points: checkEdits looks at the agent's list before any
 * request, and checkEveryEditMatched looks at the counts a dry run returned. Both name the
 * offending edit by its index from 0, and both stop at the first one.
 */
#include "mcp/tools/template_edits.h"

namespace quorvex::mcp {
namespace {

constexpr std::size_t maxEdits = 100;

// A number may be held as an integer or as a double, so 0 and 0.0 both count. A missing or
// non-numeric count isn't zero.
bool isZero(const json::Value& count) {
  const auto* whole = count.as<std::int64_t>();
  const auto* real = count.as<double>();
  return (whole && *whole == 0) || (real && *real == 0);
}

} // namespace

Outcome<void> checkEdits(json::Raw list) {
  bool wellFormed = list.is(json::Type::array);
  std::vector<bool> complete;
  for (const json::Raw element : list.elements()) {
    json::Record edit(element);
    const bool finds = !edit.string("find").empty();
    // Only presence matters: an empty `replace` is valid and deletes the text found.
    const bool replaces = edit.optionalString("replace").has_value();
    complete.push_back(finds && replaces);
    wellFormed = wellFormed && edit.ok();
  }
  if (!wellFormed)
    return invalidArgs("edits must be a list of {find, replace}");
  if (complete.empty() || complete.size() > maxEdits)
    return invalidArgs(format("edits must hold 1 to {} edits", maxEdits));
  for (std::size_t index = 0; index < complete.size(); ++index)
    if (!complete[index])
      return invalidArgs(format("edits[{}] needs a non-empty find and a replace", index));
  return {};
}

Outcome<void> checkEveryEditMatched(const json::Array& applied) {
  for (std::size_t index = 0; index < applied.size(); ++index)
    if (isZero(applied[index]["count"]))
      return fail(ToolError{
          .code = "edit-not-found",
          .detail = format("edits[{}].find matches nothing in the template, so nothing was saved; "
                           "read the content with get_template and copy the text exactly",
                           index)});
  return {};
}

} // namespace quorvex::mcp
