// Reading JSON in place: values as they were written, and objects as records of typed members.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex::json {

enum class Type { null, boolean, number, string, array, object };

struct Member;

// One valid JSON value, as a view into text that must outlive it. The default is null.
class Raw {
public:
  Raw() = default;

  // Absent unless `text` is exactly one value, with white space around it at most.
  static std::optional<Raw> parse(std::string_view text);

  std::string_view text() const { return text_; }
  Type type() const;
  bool is(Type other) const { return type() == other; }

  // Each is absent for a value of another type, and for a number that does not fit.
  std::optional<std::string> string() const;
  std::optional<bool> boolean() const;
  std::optional<double> number() const;
  std::optional<std::int64_t> integer() const; // written without fraction or exponent

  // In the order written, duplicates included; empty for a value of another type.
  std::vector<Raw> elements() const;
  std::vector<Member> members() const;

  // The last member of exactly this name.
  std::optional<Raw> find(std::string_view name) const;
  // That member's text when it is a string, else the empty text.
  std::string stringAt(std::string_view name) const;

private:
  explicit Raw(std::string_view text) : text_(text) {}

  std::string_view text_ = "null";
};

struct Member {
  std::string name;
  Raw value;
};

// The text as a JSON object; absent for anything else, null included.
std::optional<Raw> parseObject(std::string_view text);

// Fills a record from an object: names match without regard to case, unknown members are ignored,
// the last duplicate counts, and a member that is absent or null reads as empty (as does a record
// that is null). Read the members, then ask `ok`.
class Record {
public:
  explicit Record(std::string_view text);
  explicit Record(std::optional<Raw> value);

  // False when the text was no object, or a member that was read has the wrong type.
  bool ok() const { return ok_; }

  std::string string(std::string_view name) { return optionalString(name).value_or(""); }
  std::optional<std::string> optionalString(std::string_view name);
  std::int64_t integer(std::string_view name);
  bool boolean(std::string_view name);
  std::vector<Raw> array(std::string_view name);
  Raw object(std::string_view name);
  // A member of any type, null included; absent when there is none.
  std::optional<Raw> raw(std::string_view name) const;

private:
  Raw typed(std::string_view name, Type type);

  std::vector<Member> members_;
  bool ok_;
};

} // namespace quorvex::json
