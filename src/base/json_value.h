// JSON values to build, change and write. What is written is compact and always valid UTF-8, with
// <, >, &, U+2028 and U+2029 escaped.
#pragma once

#include "base/json_reader.h"

#include <concepts>
#include <map>
#include <variant>

namespace quorvex::json {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>; // written in the order of its names

// An object that is written as it is built, so its members keep the order in which they are added.
class Fields {
public:
  Fields& add(std::string_view name, const Value& value);
  // Leaves out null and an empty string or array.
  Fields& addIfSet(std::string_view name, const Value& value);

  std::string text() const { return '{' + members_ + '}'; }

private:
  std::string members_;
};

class Value {
public:
  Value() = default; // null
  Value(std::nullptr_t) {}
  Value(bool value) : value_(value) {}
  Value(std::signed_integral auto value) : value_(static_cast<std::int64_t>(value)) {}
  Value(double value) : value_(value) {}
  Value(const char* value) : value_(std::string(value)) {}
  Value(std::string_view value) : value_(std::string(value)) {}
  Value(std::string value) : value_(std::move(value)) {}
  Value(const std::vector<std::string>& values) : value_(Array(values.begin(), values.end())) {}
  Value(Array value) : value_(std::move(value)) {}
  Value(Object value) : value_(std::move(value)) {}
  // These two are opaque: they keep their member order and spelling, and can only be written.
  Value(const Fields& fields) : value_(Written{fields.text()}) {}
  Value(Raw raw);

  template <class T>
  Value(const std::optional<T>& value) : Value(value ? Value(*value) : Value()) {}

  // Decodes text into a tree. An integer that fits 64 bits keeps its digits; other numbers become
  // floating point. Absent for invalid text, a number out of range, or extreme nesting.
  static std::optional<Value> parse(std::string_view text);

  bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }

  // The content when it is a T (bool, std::int64_t, double, std::string, Array or Object).
  template <class T>
  const T* as() const {
    return std::get_if<T>(&value_);
  }
  template <class T>
  T* as() {
    return std::get_if<T>(&value_);
  }

  // For lenient reading: each is false or empty for a value of another type.
  bool isTrue() const;
  std::string_view string() const;
  const Array& elements() const;
  const Object& members() const;

  // A member of an object; null when there is none or this is no object.
  const Value& operator[](std::string_view name) const;
  // Adds or replaces a member of an object; any other value stays as it is.
  void set(std::string name, Value value);

  std::string text() const;
  void appendTo(std::string& out) const;

private:
  struct Written {
    std::string text;
  };

  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object, Written>
      value_;
};

// Lays valid JSON out with one member or element on a line and two blanks for each level. Nothing
// but the white space changes.
std::string indent(std::string_view text);

} // namespace quorvex::json
