/*
 * Serves strings as streams and drains a Reader into a string, chunk by chunk.
 */
#include "base/stream.h"

#include <algorithm>
#include <array>

namespace quorvex {

Expected<std::size_t> StringReader::read(const Context& /*ctx*/, std::span<char> buffer) {
  // At the end of the text this copies nothing, and the 0 tells the caller so.
  const std::size_t count = text_.copy(buffer.data(), buffer.size(), position_);
  position_ += count;
  return count;
}

Expected<> StringWriter::write(std::string_view bytes) {
  // text_ never outgrows limit_, so the subtraction cannot wrap. With a limit of 5 and 3 bytes
  // held, "abcd" adds "ab".
  text_ += bytes.substr(0, limit_ - text_.size());
  return {};
}

Expected<std::string> readAll(const Context& ctx, Reader& reader, std::size_t limit,
                              std::size_t sizeHint) {
  std::string content;
  content.reserve(std::min(limit, sizeHint));
  std::array<char, 65536> chunk;
  while (content.size() < limit) {
    const std::size_t wanted = std::min(chunk.size(), limit - content.size());
    const std::size_t count = TRY(reader.read(ctx, std::span(chunk).first(wanted)));
    if (count == 0)
      break;
    content.append(chunk.data(), count);
  }
  return content;
}

} // namespace quorvex
