// Byte streams, so that the standard streams can be replaced.
#pragma once

#include "base/context.h"

#include <span>
#include <string>
#include <string_view>

namespace quorvex {

class Reader {
public:
  virtual ~Reader() = default;

  // Waits for at least one byte and gives the number read; 0 is the end of the input.
  virtual Expected<std::size_t> read(const Context& ctx, std::span<char> buffer) = 0;
};

class Writer {
public:
  virtual ~Writer() = default;

  // Writes all of `bytes`, unbuffered.
  virtual Expected<> write(std::string_view bytes) = 0;

  // Waits until a short line can be written without blocking. False when the context is cancelled
  // and there is still no room.
  virtual bool awaitRoom(const Context& /*ctx*/) { return true; }

  // Writes text for which a failed write changes nothing.
  void print(std::string_view text) { static_cast<void>(write(text)); }
};

class StringReader final : public Reader {
public:
  explicit StringReader(std::string text = {}) : text_(std::move(text)) {}
  Expected<std::size_t> read(const Context& ctx, std::span<char> buffer) override;

private:
  std::string text_;
  std::size_t position_ = 0;
};

// Keeps the first `limit` bytes that it is given and drops the rest.
class StringWriter final : public Writer {
public:
  explicit StringWriter(std::size_t limit = std::string::npos) : limit_(limit) {}
  Expected<> write(std::string_view bytes) override;

  const std::string& text() const { return text_; }
  bool full() const { return text_.size() == limit_; }

private:
  std::size_t limit_;
  std::string text_;
};

// Reads to the end of the input, or until it has `limit` bytes. `sizeHint` spares the copies of a
// growing buffer when the size is known.
Expected<std::string> readAll(const Context& ctx, Reader& reader, std::size_t limit,
                              std::size_t sizeHint = 0);

} // namespace quorvex
