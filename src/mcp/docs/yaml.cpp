/*
 * Reads the first YAML document of a text into a JSON value by recursive descent over libyaml's
 * events. advance is the one place that fetches an event, and it frees the one before, so text
 * taken from a scalar event must be used before the next call. The first failure ends the parse
 * and reaches the caller with its line.
 */
#include "mcp/docs/yaml.h"

#include "base/text.h"

#include <yaml.h>

namespace quorvex::mcp {
namespace {

// Builds the tree straight from libyaml's events, which is quicker than going through its nodes.
class Parser {
public:
  explicit Parser(std::string_view text) {
    yaml_parser_initialize(&parser_);
    // libyaml keeps the pointer and does not copy the text, so the text must outlive the parser.
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const yaml_char_t*>(text.data()),
                                 text.size());
  }
  // A copy would release the same libyaml buffers a second time.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() {
    yaml_event_delete(&event_);
    yaml_parser_delete(&parser_);
  }

  Expected<json::Value> document() {
    // Passes over the events that open the stream and the document. Empty input then stands at the
    // end of the stream, which value rejects.
    do
      TRY(advance());
    while (at(YAML_STREAM_START_EVENT) || at(YAML_DOCUMENT_START_EVENT));
    return value();
  }

private:
  // Each of these four reads the value that begins at the current event, and stops on its last one.
  Expected<json::Value> value() {
    switch (event_.type) {
    case YAML_SCALAR_EVENT: return scalar();
    case YAML_SEQUENCE_START_EVENT: return sequence();
    case YAML_MAPPING_START_EVENT: return mapping();
    // An alias ends here too, so documents with anchors that are referred to later are refused.
    default: return faultAt(event_.start_mark, "expected a scalar, a sequence or a mapping");
    }
  }

  json::Value scalar() const {
    const std::string_view text = scalarText();
    // Quoted and block scalars are text whatever they hold: "10" in quotes stays a string, while a
    // plain 10 becomes a number.
    if (event_.data.scalar.style != YAML_PLAIN_SCALAR_STYLE)
      return text;
    if (text.empty() || text == "~")
      return nullptr;
    // Plain text that is not valid JSON, such as yes or 1.0.0, stays a string.
    return json::Value::parse(text).value_or(text);
  }

  Expected<json::Value> sequence() {
    json::Array array;
    while (true) {
      TRY(advance());
      if (at(YAML_SEQUENCE_END_EVENT))
        return array;
      json::Value element = TRY(value());
      array.push_back(std::move(element));
    }
  }

  Expected<json::Value> mapping() {
    json::Object object;
    while (true) {
      TRY(advance());
      if (at(YAML_MAPPING_END_EVENT))
        return object;
      if (!at(YAML_SCALAR_EVENT))
        return faultAt(event_.start_mark, "expected a scalar as the key");
      // The key goes in with a null first, because its text is gone after the next advance. Nested
      // values fill objects of their own, so `member` stays valid until its value arrives.
      const auto [member, isNew] = object.emplace(scalarText(), nullptr);
      if (!isNew)
        return faultAt(event_.start_mark, "duplicate key " + quote(scalarText()));
      TRY(advance());
      member->second = TRY(value());
    }
  }

  Expected<> advance() {
    // Deleting also clears the event, so the destructor can delete it again after a failed parse.
    yaml_event_delete(&event_);
    if (yaml_parser_parse(&parser_, &event_) == 0)
      return faultAt(parser_.problem_mark, parser_.problem ? parser_.problem : "out of memory");
    return {};
  }

  bool at(yaml_event_type_t type) const { return event_.type == type; }

  std::string_view scalarText() const {
    return {reinterpret_cast<const char*>(event_.data.scalar.value), event_.data.scalar.length};
  }

  static Failure<Error> faultAt(const yaml_mark_t& mark, std::string_view problem) {
    // libyaml counts lines from 0.
    return fail(Error{format("line {}: {}", mark.line + 1, problem)});
  }

  yaml_parser_t parser_{};
  yaml_event_t event_{};
};

} // namespace

Expected<json::Value> parseYaml(std::string_view text) {
  return Parser(text).document();
}

} // namespace quorvex::mcp
