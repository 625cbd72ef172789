/*
 * Masks secrets in a stream by keeping back an ending that could grow into one, until more bytes
 * or `flush` settle it.
 */
#include "secrets/mask_writer.h"

#include <algorithm>
#include <utility>

namespace quorvex {

Expected<> MaskWriter::write(std::string_view bytes) {
  buffer_ += bytes;
  for (const std::string& secret : secrets_)
    if (findText(buffer_, secret) != std::string::npos)
      buffer_ = replaceAll(buffer_, secret, "<concealed by quorvex>");
  std::size_t held = 0;
  // The longest ending wins, so that no secret's beginning slips out.
  for (const std::string& secret : secrets_)
    held = std::max(held, partialTail(buffer_, secret));
  const std::size_t passed = buffer_.size() - held;
  const auto written = downstream_.write(std::string_view(buffer_).substr(0, passed));
  // These bytes are gone even when the write failed.
  buffer_.erase(0, passed);
  return written;
}

void MaskWriter::flush() {
  downstream_.print(std::exchange(buffer_, {}));
}

std::size_t partialTail(std::string_view text, std::string_view secret) {
  std::size_t length = std::min(secret.size() - 1, text.size());
  // Ends at 0 at the latest, since all text ends with "". For "xabab" and "abac" it stops at 2.
  while (!text.ends_with(secret.substr(0, length)))
    --length;
  return length;
}

} // namespace quorvex
