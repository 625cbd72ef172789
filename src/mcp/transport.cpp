#include "mcp/transport.h"

#include <utility>

namespace quorvex::mcp {
namespace {

constexpr std::size_t firstBufferSize = 64 << 10;
constexpr std::size_t maxBufferSize = 2 << 20;

class LineReader {
public:
  explicit LineReader(Reader& input) : input_(input) {}

  // The next line, valid until the next call; absent at the end. The last line needs no line end.
  Expected<std::optional<std::string_view>> next() {
    std::size_t searched = 0;
    do {
      if (const std::size_t end = unread_.find('\n', searched); end != std::string_view::npos)
        return std::exchange(unread_, unread_.substr(end + 1)).substr(0, end);
      searched = unread_.size();
      if (!ended_)
        TRY(readMore());
    } while (!ended_);
    if (unread_.empty())
      return std::nullopt;
    return std::exchange(unread_, {});
  }

private:
  Expected<> readMore() {
    const std::size_t kept = unread_.size();
    if (kept == maxBufferSize)
      return fail(Error{"mcp: read: line too long"});
    if (kept == buffer_.size())
      buffer_.resize(2 * kept);
    else if (unread_.data() != buffer_.data())
      std::char_traits<char>::move(buffer_.data(), unread_.data(), kept);
    // Nothing cancels this wait: a client that signals and then closes our input gets a clean exit.
    const auto count = input_.read(Context(), std::span(buffer_).subspan(kept));
    if (!count)
      return fail(Error{"mcp: read: " + count.error().text});
    ended_ = *count == 0;
    unread_ = {buffer_.data(), kept + *count};
    return {};
  }

  Reader& input_;
  std::string buffer_ = std::string(firstBufferSize, '\0');
  std::string_view unread_; // within the buffer
  bool ended_ = false;
};

} // namespace

Expected<> serveStdio(const Context& ctx, const Server& server, Session& session, Reader& input,
                      Writer& output) {
  LineReader lines(input);
  while (true) {
    const auto line = TRY(lines.next());
    if (!line)
      return {};
    TRY(ctx.check());
    auto answer = server.handle(ctx, session, *line);
    if (!answer)
      continue;
    if (const auto written = output.write(*answer += '\n'); !written)
      return fail(Error{"mcp: write: " + written.error().text});
  }
}

} // namespace quorvex::mcp
