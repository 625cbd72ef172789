// Decompresses gzip as it arrives.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

struct z_stream_s; // NOLINT(readability-identifier-naming): zlib's

namespace quorvex {

class GzipDecoder {
public:
  GzipDecoder();
  ~GzipDecoder();

  // Hands the decoded bytes to `take` in pieces. False when the input is not gzip, or as soon as
  // `take` gives false.
  bool decode(std::string_view input, const std::function<bool(std::string_view)>& take);

  // Whether the input so far ends where it may.
  bool complete() const { return complete_; }

private:
  std::unique_ptr<z_stream_s> stream_;
  bool complete_ = true;
};

} // namespace quorvex
