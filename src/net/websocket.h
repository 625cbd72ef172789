// A websocket client that never blocks, so one thread can serve it beside HTTP exchanges.
#pragma once

#include "net/http.h"
#include "net/socket_interest.h"

#include <memory>

namespace quorvex {

struct DialError {
  int status = 0; // of the handshake's answer, when there was one
};

// Answers pings and joins fragments by itself. Destroying it closes the connection at once,
// without a closing handshake.
class WebSocket {
public:
  static constexpr int invalidPayload = 1007;

  // `url` is an http or https URL. A message over `readLimit` bytes closes the socket with 1009.
  static std::expected<WebSocket, DialError> dial(const Context& ctx, const std::string& url,
                                                  const std::vector<Header>& headers,
                                                  const HttpSettings& settings,
                                                  std::size_t readLimit);
  WebSocket(WebSocket&&) noexcept;
  WebSocket& operator=(WebSocket&&) noexcept;
  ~WebSocket();

  // False once either side has closed it, or the connection has failed.
  bool open() const;
  // The code with which the peer closed it.
  std::optional<int> closeCode() const;

  // The messages that have arrived, but only so many as come in one bounded read.
  Strings receive();
  // Whether that read was ended by its bound. What is left may be buffered, and wake no wait.
  bool moreToReceive() const;

  // Waits a moment for more input. False when it pauses, or once the context has ended.
  bool awaitInput(const Context& ctx);

  // These two only queue; `flush` writes as much as the connection takes.
  void send(std::string_view text);
  void close(int code);
  void flush();
  // Roughly the memory that is taken by what is queued and can still be written.
  std::size_t backlog() const;

  // What to wait for before the next `receive` or `flush`.
  SocketInterest interest(bool receiving) const;

  // Writes what is queued, waiting for it until the context ends, and drops what still arrives.
  void drain(const Context& ctx);

private:
  struct State;
  explicit WebSocket(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

} // namespace quorvex
