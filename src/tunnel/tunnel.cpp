#include "tunnel/tunnel.h"

#include "account/addresses.h"
#include "account/product.h"
#include "cli/session.h"
#include "tunnel/forwarder.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;

constexpr Duration handshakeLimit = 20s;
constexpr Duration writeLimit = 10s;
constexpr std::size_t maxMessageSize = 8 << 20;
constexpr std::size_t maxBacklog = 16 << 20;
constexpr int closedAsSuperseded = 4001;
constexpr int closedAsGone = 4004;

void takeDeliveries(WebSocket& socket, Forwarder& forwarder) {
  for (const std::string& message : socket.receive()) {
    auto delivery = decodeFrame(message);
    if (!delivery)
      return socket.close(WebSocket::invalidPayload);
    if (delivery->wantsAnswer())
      forwarder.accept(std::move(*delivery));
  }
}

void forwardWhileOpen(const Context& ctx, WebSocket& socket, Forwarder& forwarder) {
  // Neither deliveries nor answers may pile up without bound.
  const auto receiving = [&] { return !forwarder.full() && socket.backlog() < maxBacklog; };
  while (socket.open() && !ctx.cancelled()) {
    if (receiving())
      takeDeliveries(socket, forwarder);
    forwarder.advance();
    socket.flush();
    if (socket.open() && !(receiving() && socket.moreToReceive()))
      forwarder.wait(ctx, socket.interest(receiving()));
  }
}

// What was taken in still goes to the handler. But together those deliveries get only the time of
// one, because nothing new arrives until the tunnel is reopened.
void finishDeliveries(const Context& ctx, Forwarder& forwarder) {
  const Context limited = ctx.withTimeout(handlerLimit);
  while (!forwarder.idle()) {
    if (const auto going = limited.check(); !going)
      return forwarder.abandonAll(going.error());
    forwarder.advance();
    if (!forwarder.idle())
      forwarder.wait(limited, {});
  }
}

// After Ctrl+C, the deliveries that are on their way are answered too.
void refuseLateDeliveries(const Context& ctx, WebSocket& socket, Forwarder& forwarder) {
  const Context atMost = Context().withTimeout(1s);
  do {
    takeDeliveries(socket, forwarder);
    forwarder.abandonAll(ctx.check().error());
    socket.flush();
  } while (socket.open() && socket.awaitInput(atMost));
}

// Gives the peer's close code.
std::optional<int> serve(const Context& ctx, const Exec& x, WebSocket socket,
                         const std::string& target) {
  Forwarder forwarder(ctx, x.out, target, x.env.http.settings(),
                      [&](const DeliveryAnswer& answer) { socket.send(encodeFrame(answer)); });
  forwardWhileOpen(ctx, socket, forwarder);
  finishDeliveries(ctx, forwarder);
  if (ctx.cancelled())
    refuseLateDeliveries(ctx, socket, forwarder);
  socket.drain(Context().withTimeout(writeLimit));
  return socket.closeCode();
}

} // namespace

std::string tunnelAddress(const RestClient& api, const std::string& endpointUrl,
                          std::string_view listenerId) {
  const std::string path = resourcePath("/cli-listeners", listenerId, "/tunnel");
  const Url url = Url::parse(endpointUrl).value_or(Url());
  if (isSecure(url) && !url.userInfo && url.query.value_or("").empty() && !url.fragment &&
      url.decodedPath() == "/internal/v1" + path)
    return api.localTarget(url.text());
  return api.base + path;
}

std::expected<void, DialError> Tunnel::dial(const Context& ctx) {
  const std::vector<Header> headers{{"User-Agent", std::string(cliUserAgent)},
                                    {"Authorization", "Bearer " + x_.api.bearer},
                                    {"X-Mode", "test"},
                                    {"Quorvex-Listener-Lease", lease_}};
  socket_ = TRY(WebSocket::dial(ctx.withTimeout(handshakeLimit), address_, headers,
                                x_.env.http.settings(), maxMessageSize));
  return {};
}

TunnelEnd Tunnel::run(const Context& ctx, const std::string& target) {
  while (true) {
    const auto closeCode = serve(ctx, x_, std::exchange(socket_, {}).value(), target);
    if (ctx.cancelled())
      return TunnelEnd::cancelled;
    if (closeCode == closedAsSuperseded)
      return TunnelEnd::superseded;
    if (closeCode == closedAsGone)
      return TunnelEnd::gone;
    TRY(reconnect(ctx));
  }
}

std::expected<void, TunnelEnd> Tunnel::reconnect(const Context& ctx) {
  for (const Duration wait : {1s, 2s, 4s, 8s, 16s}) {
    if (!x_.env.sleep(ctx, wait))
      return fail(TunnelEnd::cancelled);
    renewToken(ctx, x_);
    const auto dialled = dial(ctx);
    if (dialled)
      return {};
    if (dialled.error().status == 409)
      return fail(TunnelEnd::superseded);
    if (dialled.error().status == 404)
      return fail(TunnelEnd::gone);
  }
  return fail(ctx.cancelled() ? TunnelEnd::cancelled : TunnelEnd::closed);
}

Result tunnelStartFailure(const DialError& error) {
  return failure(
      "tunnel-start-failed",
      error.status == 409
          ? "Another listen run took this listener over before its tunnel opened, so "
            "it was not enabled."
          : "The tunnel to the API could not open, so the listener was not enabled.",
      {"Check your network connection or proxy (it must allow WebSocket connections to the API) and "
       "try again, or deliver to a public HTTPS URL you run with --public-url."});
}

} // namespace quorvex
