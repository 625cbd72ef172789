/*
 * Has libcurl open the connection, through proxy and TLS where needed, and then moves raw bytes
 * over it with no HTTP framing. connect must succeed before the first read or write. After a 0
 * from either, the caller waits for the socket and tries again.
 */
#include "net/connection.h"

#include "platform/sockets.h"

namespace quorvex {

Connection::Connection(const Url& url, const HttpSettings& settings) : easy_(url, settings) {
  easy_.set(CURLOPT_CONNECT_ONLY, 1L);
  easy_.set(CURLOPT_HTTPPROXYTUNNEL, 1L);
  // Or TLS would agree on HTTP/2, which cannot be upgraded.
  easy_.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  multi_.add(easy_);
}

Expected<> Connection::connect(const Context& ctx) {
  TRY(ctx.check());
  std::vector<curl::Multi::Finished> finished;
  while ((finished = multi_.perform()).empty())
    TRY(wait(ctx, false, false));
  if (finished.front().code != CURLE_OK)
    return fail(curl::errorOf(finished.front().code));
  socket_ = static_cast<std::intptr_t>(easy_.info<curl_socket_t>(CURLINFO_ACTIVESOCKET));
  limitRetransmission(socket_, std::chrono::minutes(1));
  return {};
}

Expected<std::size_t> Connection::read(std::span<char> buffer) {
  std::size_t count = 0;
  const CURLcode code = curl_easy_recv(easy_.get(), buffer.data(), buffer.size(), &count);
  if (code == CURLE_AGAIN)
    return 0;
  // CURLE_OK with a count of 0 means that the peer has closed; returned as 0, it would pass for
  // "not now".
  if (code != CURLE_OK || count == 0)
    return fail(Error{"the connection has ended"});
  return count;
}

Expected<std::size_t> Connection::write(std::string_view bytes) {
  // TLS has begun to send a blocked write, and goes on only with the same bytes at the same
  // address.
  if (writing_.empty())
    writing_ = bytes;
  std::size_t count = 0;
  const CURLcode code = curl_easy_send(easy_.get(), writing_.data(), writing_.size(), &count);
  if (code == CURLE_AGAIN)
    return 0;
  // This holds for a partial write too: if 60 of 100 bytes were taken, the caller gets 60 and can
  // offer the other 40 next.
  writing_.clear();
  if (code != CURLE_OK)
    return fail(curl::errorOf(code));
  return count;
}

Expected<> Connection::wait(const Context& ctx, bool read, bool write) {
  multi_.wait(ctx, interest(read, write));
  return ctx.check();
}

} // namespace quorvex
