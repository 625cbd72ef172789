/*
 * Fetches one page of a list and turns it into rows, the data as JSON and a command for the next
 * page. listPage builds the query, then picks the reader for the paging style in the ListSpec.
 * Both readers return the same Page, so pageResult need not know which kind of answer it came
 * from, and an answer that fails their checks is reported as unreadable. preparePage runs the same
 * option checks without sending anything.
 */
#include "commands/shared/pages.h"

#include "base/pattern.h"
#include "cli/result_text.h"
#include "cli/words.h"

#include <algorithm>

namespace quorvex {
namespace {

const Pattern cursorPattern{"^seq_[0-9A-Za-z]{1,64}$"};

struct Page {
  json::Raw data;
  // Empty on the last page, which is how pageResult knows to offer no next command.
  std::string nextCursor;
};

Step<Query> pageQuery(const Exec& x) {
  Query query;
  if (const auto typed = x.opts.find("limit")) {
    // Text that is not a number becomes 0 and so fails the same range check.
    const std::int64_t limit = parseInteger(*typed).value_or(0);
    if (limit < 1 || limit > 20)
      return fail(usage("--limit must be a whole number from 1 to 20."));
    query["limit"] = std::to_string(limit);
  }
  if (const auto cursor = x.opts.find("cursor")) {
    if (cursor->empty())
      return fail(usage("--cursor needs the next_cursor of a previous result."));
    query["cursor"] = *cursor;
  }
  return query;
}

// An empty array passes too, as all_of holds when there are no items; pageResult then prints the
// "No …" line.
bool isItemArray(json::Raw data) {
  return data.is(json::Type::array) && std::ranges::all_of(data.elements(), [](json::Raw item) {
           return item.is(json::Type::object) || item.is(json::Type::null);
         });
}

std::optional<Page> readLinkedPage(std::string_view body) {
  json::Record record(body);
  const json::Raw data = record.raw("data").value_or(json::Raw());
  json::Record links(record.object("links"));
  const auto next = links.optionalString("next");
  const std::string cursor = Url::parse(next.value_or("")).value_or(Url()).queryValue("cursor");
  // A next link without a well-formed cursor rejects the whole page, since otherwise it would look
  // like the last one and the list would seem complete. Without a link the cursor stays empty and
  // is not checked.
  if (!record.ok() || !links.ok() || !isItemArray(data) || (next && !cursorPattern.matches(cursor)))
    return std::nullopt;
  return Page{data, cursor};
}

std::optional<Page> readCursorPage(std::string_view body) {
  json::Record record(body);
  const auto data = record.raw("data");
  const std::string cursor = record.string("next_cursor");
  // "data" must be present but may be null, which readLinkedPage does not accept.
  if (!record.ok() || !data || !(isItemArray(*data) || data->is(json::Type::null)))
    return std::nullopt;
  return Page{*data, cursor};
}

std::string row(json::Raw item, const ListSpec& spec) {
  Strings cells;
  for (const std::string_view column : spec.columns) {
    const std::string cell = cellText(item, column);
    // The dash keeps later cells in their place when a member is absent or empty.
    cells.push_back(cell.empty() ? "-" : cell);
  }
  return join(cells, "  ");
}

// Unlike Exec::cmdline it names the mode that an API key implied, and never adds --json.
std::string nextPageCmdline(const Exec& x, const ListSpec& spec, std::string_view cursor) {
  std::string line = "quorvex " + x.cmd.path();
  const auto repeat = [&](std::string_view option) {
    if (const auto value = x.opts.find(option))
      line += format(" --{} {}", option, shellQuote(*value));
  };
  // Filters with an empty parameter are repeated as well: their values went into the path, and the
  // next command has to build the same path.
  for (const ListSpec::Filter& filter : spec.filters)
    repeat(filter.option);
  if (const auto limit = x.opts.find("limit"))
    line += " --limit " + *limit;
  if (x.mode == Mode::live)
    line += " --mode live";
  // An absent option also compares unequal to keyVariable, but then `repeat` adds nothing.
  if (x.opts.find("api-key-var") != keyVariable)
    repeat("api-key-var");
  repeat("credential-store");
  return format("{} --cursor {}", line, shellQuote(cursor));
}

Result pageResult(const Exec& x, const ListSpec& spec, const Page& page) {
  Result result = x.success(spec.code, spec.title, std::string(page.data.text()));
  for (const json::Raw item : page.data.elements())
    result.lines.push_back(row(item, spec));
  if (result.lines.empty())
    result.lines.push_back(format("No {}.", spec.noun));
  if (!page.nextCursor.empty()) {
    result.nextCursor = page.nextCursor;
    result.lines.push_back("Next page: --cursor " + page.nextCursor);
    result.nextActions = {
        format("Run {} for the next page.", nextPageCmdline(x, spec, page.nextCursor))};
  }
  result.lines.emplace_back(fullResourceHint);
  return result;
}

} // namespace

Step<> preparePage(Exec& x) {
  TRY(pageQuery(x));
  return {};
}

Result listPage(const Context& ctx, const Exec& x, const ListSpec& spec) {
  Query query = TRY(pageQuery(x));
  // An empty parameter marks an option that is already part of spec.path. emplace leaves an
  // existing entry alone, so a filter cannot replace the checked limit or cursor.
  for (const auto& [option, parameter] : spec.filters)
    if (x.opts.has(option) && !parameter.empty())
      query.emplace(parameter, x.opts.get(option));
  const HttpResponse answer = TRY(x.fetch(ctx, httpGet(spec.path, query)));
  const auto page = spec.paging == ListSpec::Paging::links ? readLinkedPage(answer.body)
                                                           : readCursorPage(answer.body);
  return page ? pageResult(x, spec, *page) : unreadableAnswer();
}

std::string cellText(json::Raw object, std::string_view member) {
  const json::Raw value = object.find(member).value_or(json::Raw());
  // Nested values are shown as their JSON text; scalarText handles the rest.
  if (value.is(json::Type::object) || value.is(json::Type::array))
    return json::Value(value).text();
  return scalarText(value);
}

} // namespace quorvex
