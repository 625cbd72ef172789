// Conceals secrets in a stream, however it is cut into chunks.
#pragma once

#include "base/stream.h"
#include "base/text.h"

namespace quorvex {

// Passes each chunk on at once, but for an ending that may be the beginning of a secret.
class MaskWriter final : public Writer {
public:
  // No secret is empty.
  MaskWriter(Writer& downstream, Strings secrets)
      : downstream_(downstream), secrets_(std::move(secrets)) {}

  Expected<> write(std::string_view bytes) override;
  // At the end of the stream, where what was held back has turned out to be no secret.
  void flush();

private:
  Writer& downstream_;
  Strings secrets_;
  std::string buffer_;
};

// The length of the longest ending of `text` that begins `secret` without being all of it.
std::size_t partialTail(std::string_view text, std::string_view secret);

} // namespace quorvex
