// A byte stream to an HTTP server, with the certificate and proxy rules of every other request.
// For the rest of net/ only.
#pragma once

#include "net/curl.h"

#include <span>

namespace quorvex {

class Connection {
public:
  Connection(const Url& url, const HttpSettings& settings);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { multi_.remove(easy_); }

  Expected<> connect(const Context& ctx);

  // Neither waits: 0 means "not now", and the next write must then offer the same bytes again.
  // The end of the stream is a failure.
  Expected<std::size_t> read(std::span<char> buffer);
  Expected<std::size_t> write(std::string_view bytes);

  SocketInterest interest(bool read, bool write) const { return {socket_, read, write}; }
  // Until the connection is ready as asked; fails once the context has ended.
  Expected<> wait(const Context& ctx, bool read, bool write);

private:
  curl::Multi multi_;
  curl::Easy easy_;
  std::intptr_t socket_ = -1;
  std::string writing_; // the bytes of a write that is blocked
};

} // namespace quorvex
