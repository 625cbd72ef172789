#include "secrets/mask_writer.h"

#include <algorithm>
#include <utility>

namespace quorvex {

MaskWriter::MaskWriter(Writer& downstream, const Strings& secrets) : downstream_(downstream) {
  for (const std::string_view secret : secrets)
    secrets_.push_back({secret, {secret.begin(), secret.end()}});
}

Expected<> MaskWriter::write(std::string_view bytes) {
  buffer_ += bytes;
  for (const Secret& secret : secrets_)
    conceal(secret);
  std::size_t held = 0;
  for (const Secret& secret : secrets_)
    held = std::max(held, partialTail(buffer_, secret.text));
  const std::size_t passed = buffer_.size() - held;
  const auto written = downstream_.write(std::string_view(buffer_).substr(0, passed));
  buffer_.erase(0, passed);
  return written;
}

void MaskWriter::flush() {
  downstream_.print(std::exchange(buffer_, {}));
}

void MaskWriter::conceal(const Secret& secret) {
  const std::string_view text = buffer_;
  if (std::search(text.begin(), text.end(), secret.searcher) != text.end())
    buffer_ = replaceAll(text, secret.text, "<concealed by quorvex>");
}

std::size_t partialTail(std::string_view text, std::string_view secret) {
  std::size_t length = std::min(secret.size() - 1, text.size());
  while (!text.ends_with(secret.substr(0, length)))
    --length;
  return length;
}

} // namespace quorvex
