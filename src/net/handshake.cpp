/*
 * Turns a connection into a websocket with a hand-written HTTP/1.1 exchange. shakeHands sends the
 * whole request, reads the head of the answer and judges it, and the random key ties the two
 * together: the server must send back a hash of it. Reads and writes may move less than was asked,
 * so both loops try first and wait only when something is left to do. A well-formed refusal is no
 * error but a Handshake that is not accepted.
 */
#include "net/handshake.h"

#include "base/encoding.h"
#include "base/pattern.h"
#include "platform/crypto.h"

#include <algorithm>
#include <map>

namespace quorvex {
namespace {

constexpr std::size_t maxHeadSize = 65536;
constexpr std::string_view acceptSalt = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"; // RFC 6455

// The \b keeps "HTTP/1.1 1010" from passing as status 101.
const Pattern statusLinePattern{R"(^HTTP/1\.[01] (\d{3})\b)"};

std::string requestText(const Url& url, const std::vector<Header>& headers, std::string_view key) {
  const Url target{.path = url.path.empty() ? "/" : url.path, .query = url.query};
  std::string text = format("GET {} HTTP/1.1\r\nHost: {}\r\nConnection: Upgrade\r\n"
                            "Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                            "Sec-WebSocket-Key: {}\r\n",
                            target.text(), url.host, key);
  // Names and values go out as they are, so shakeHands must have checked them: a line break in a
  // value would start a header of its own.
  for (const auto& [name, value] : headers)
    text += format("{}: {}\r\n", name, value);
  return text + "\r\n";
}

Expected<> writeAll(const Context& ctx, Connection& connection, std::string_view bytes) {
  while (true) {
    const std::size_t count = TRY(connection.write(bytes));
    bytes.remove_prefix(count);
    if (bytes.empty())
      return {};
    TRY(connection.wait(ctx, false, true));
  }
}

Expected<std::string> readHead(const Context& ctx, Connection& connection) {
  std::string head;
  while (!head.ends_with("\n\r\n") && !head.ends_with("\n\n")) {
    // Tested after the loop's own condition, so a head of exactly 65536 bytes still passes if it
    // ends there.
    if (head.size() == maxHeadSize)
      return fail(Error{"the handshake's answer is too long"});
    char byte = 0;
    // Byte by byte, because there is no way here to put back what a larger read takes beyond the
    // blank line.
    if (const std::size_t count = TRY(connection.read({&byte, 1})); count > 0)
      head += byte;
    else
      TRY(connection.wait(ctx, true, false));
  }
  return head;
}

// A missing header reads as empty, which fails the first three tests and passes the last two. Of a
// repeated one the last line counts.
bool acceptsUpgrade(std::string_view head, const std::string& key) {
  std::map<std::string, std::string> headers;
  for (const std::string_view line : split(head, '\n'))
    if (const auto [name, value] = cut(line, ':'); value)
      headers[toLowerAscii(name)] = trimSpace(*value);
  // We offered no extension and no subprotocol, so the server may name none.
  return equalsIgnoringCase(headers["upgrade"], "websocket") &&
         toLowerAscii(headers["connection"]).contains("upgrade") &&
         headers["sec-websocket-accept"] == toBase64(sha1(format("{}{}", key, acceptSalt))) &&
         headers["sec-websocket-extensions"].empty() && headers["sec-websocket-protocol"].empty();
}

} // namespace

Expected<Handshake> shakeHands(const Context& ctx, Connection& connection, const Url& url,
                               const std::vector<Header>& headers) {
  if (!std::ranges::all_of(headers, isValidHeader))
    return fail(Error{"invalid header"});
  TRY(connection.connect(ctx));
  const std::string key = toBase64(randomBytes(16));
  TRY(writeAll(ctx, connection, requestText(url, headers, key)));
  const std::string head = TRY(readHead(ctx, connection));
  const auto statusLine = statusLinePattern.find(head);
  if (!statusLine)
    return fail(Error{"the handshake's answer is not HTTP"});
  const int status = static_cast<int>(parseInteger((*statusLine)[1]).value_or(0));
  return Handshake{status, status == 101 && acceptsUpgrade(head, key)};
}

} // namespace quorvex
