/*
 * Speaks the websocket protocol over a connection that does not block, and leaves the framing to
 * wslay. dial shakes hands first and then sets wslay up, so every WebSocket it returns has a
 * context. receive lets wslay pull bytes through onRead, while onFrame, onChunk and onMessage
 * gather them into `message` and then the inbox. send and close only queue, and flush lets wslay
 * push through onWrite. The callbacks find their State by its address, so it stays on the heap
 * while the WebSocket around it moves.
 */
#include "net/websocket.h"

#include "net/handshake.h"
#include "platform/crypto.h"

#include <wslay/wslay.h>

#include <array>

namespace quorvex {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t readBound = 256 << 10;
constexpr Duration inputPause = 15ms;

} // namespace

struct WebSocket::State {
  Connection connection;
  std::unique_ptr<wslay_event_context, decltype(&wslay_event_context_free)> context{
      nullptr, wslay_event_context_free};
  std::size_t readLimit;
  Strings inbox;
  std::string message; // as far as it has arrived
  // Set at the start of each frame for the callbacks that follow. A ping may arrive between two
  // fragments, and its payload must not get into `message`.
  bool inControlFrame = false;
  std::size_t readSoFar = 0; // in this `receive`
  // Set by the first failed read or write, and not cleared again.
  bool broken = false;

  State(const Url& url, const HttpSettings& settings, std::size_t limit)
      : connection(url, settings), readLimit(limit) {}

  void startFraming() {
    const wslay_event_callbacks callbacks{.recv_callback = onRead,
                                          .send_callback = onWrite,
                                          .genmask_callback = onMask,
                                          .on_frame_recv_start_callback = onFrame,
                                          .on_frame_recv_chunk_callback = onChunk,
                                          .on_msg_recv_callback = onMessage};
    wslay_event_context_ptr made = nullptr;
    if (wslay_event_context_client_init(&made, &callbacks, this) != 0)
      throw std::bad_alloc();
    context.reset(made);
    // wslay would keep each fragment in an allocation of its own, however tiny. As it now keeps
    // none, it cannot tell a message's size either.
    wslay_event_config_set_no_buffering(made, 1);
  }

  bool reading() const { return wslay_event_want_read(context.get()) != 0; }
  // A failure in either direction ends the writing, even with frames still queued.
  bool writing() const { return !broken && wslay_event_want_write(context.get()) != 0; }

  // The close frame goes out with the next flush. Reading stops at once, so open() is false from
  // here on and the peer's reply is not taken in.
  void close(int code) const {
    wslay_event_queue_close(context.get(), static_cast<std::uint16_t>(code), nullptr, 0);
    wslay_event_shutdown_read(context.get());
  }

  // A read's or a write's outcome, as wslay wants it.
  ssize_t transferred(const Expected<std::size_t>& count) {
    if (count && *count > 0)
      return static_cast<ssize_t>(*count);
    broken = broken || !count;
    // Both cases return -1, and wslay tells them apart by this code alone: a count of zero means
    // to try again later, an error is final.
    wslay_event_set_error(context.get(), count ? WSLAY_ERR_WOULDBLOCK : WSLAY_ERR_CALLBACK_FAILURE);
    return -1;
  }

  static ssize_t onRead(wslay_event_context_ptr, std::uint8_t* data, std::size_t size, int,
                        void* self) {
    auto& state = *static_cast<State*>(self);
    // Tested before the read, so the sum may pass the bound by part of one read. Reporting that
    // nothing is there ends wslay's receiving, as an idle connection would.
    if (state.readSoFar >= readBound)
      return state.transferred(0);
    const auto count = state.connection.read({reinterpret_cast<char*>(data), size});
    state.readSoFar += count.value_or(0);
    return state.transferred(count);
  }

  static ssize_t onWrite(wslay_event_context_ptr, const std::uint8_t* data, std::size_t size, int,
                         void* self) {
    auto& state = *static_cast<State*>(self);
    return state.transferred(state.connection.write({reinterpret_cast<const char*>(data), size}));
  }

  static int onMask(wslay_event_context_ptr, std::uint8_t* data, std::size_t size, void*) {
    // The protocol wants each frame from a client masked with a key that cannot be foreseen.
    randomBytes(size).copy(reinterpret_cast<char*>(data), size);
    return 0;
  }

  static void onFrame(wslay_event_context_ptr, const wslay_event_on_frame_recv_start_arg* frame,
                      void* self) {
    auto& state = *static_cast<State*>(self);
    state.inControlFrame = wslay_is_ctrl_frame(frame->opcode);
    // Judged by the announced length, together with the fragments already held. With a limit of
    // 100 and 60 bytes held, a fragment of 40 is taken and one of 41 closes the socket.
    if (!state.inControlFrame && state.message.size() + frame->payload_length > state.readLimit)
      state.close(WSLAY_CODE_MESSAGE_TOO_BIG);
  }

  static void onChunk(wslay_event_context_ptr, const wslay_event_on_frame_recv_chunk_arg* chunk,
                      void* self) {
    if (auto& state = *static_cast<State*>(self); !state.inControlFrame)
      state.message.append(reinterpret_cast<const char*>(chunk->data), chunk->data_length);
  }

  static void onMessage(wslay_event_context_ptr, const wslay_event_on_msg_recv_arg*, void* self) {
    // wslay may still finish the frame at hand after onFrame has closed the socket, so reading()
    // keeps a message that was too big out of the inbox.
    if (auto& state = *static_cast<State*>(self); !state.inControlFrame && state.reading())
      state.inbox.push_back(std::exchange(state.message, {}));
  }
};

std::expected<WebSocket, DialError> WebSocket::dial(const Context& ctx, const std::string& url,
                                                    const std::vector<Header>& headers,
                                                    const HttpSettings& settings,
                                                    std::size_t readLimit) {
  const Url address = Url::parse(url).value_or(Url());
  if (!address.isHttp())
    return fail(DialError());
  auto state = std::make_unique<State>(address, settings, readLimit);
  const auto handshake = shakeHands(ctx, state->connection, address, headers);
  // A refusal keeps the server's status, while an exchange that failed gives 0. The status can
  // even be 101, when the headers beside it did not fit.
  if (!handshake || !handshake->accepted)
    return fail(DialError{handshake ? handshake->status : 0});
  state->startFraming();
  return WebSocket(std::move(state));
}

WebSocket::WebSocket(std::unique_ptr<State> state) : state_(std::move(state)) {}
// A socket that was moved from has no State, so it may only be assigned to or destroyed.
WebSocket::WebSocket(WebSocket&&) noexcept = default;
WebSocket& WebSocket::operator=(WebSocket&&) noexcept = default;
WebSocket::~WebSocket() = default;

bool WebSocket::open() const {
  return state_->reading();
}

std::optional<int> WebSocket::closeCode() const {
  // wslay has a code to give even when no close frame came, so its arrival is asked for first.
  if (wslay_event_get_close_received(state_->context.get()) == 0)
    return std::nullopt;
  return wslay_event_get_status_code_received(state_->context.get());
}

Strings WebSocket::receive() {
  state_->readSoFar = 0;
  // A failure ends the reading for good, but the messages completed before it are still returned.
  if (wslay_event_recv(state_->context.get()) != 0)
    wslay_event_shutdown_read(state_->context.get());
  return std::exchange(state_->inbox, {});
}

bool WebSocket::moreToReceive() const {
  return open() && state_->readSoFar >= readBound;
}

bool WebSocket::awaitInput(const Context& ctx) {
  // The context is asked first, so once it has ended the answer is false even with input left
  // over.
  return ctx.check() &&
         (moreToReceive() || state_->connection.wait(ctx.withTimeout(inputPause), true, false));
}

void WebSocket::send(std::string_view text) {
  const wslay_event_msg message{WSLAY_TEXT_FRAME,
                                reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  // wslay copies the text, so the view need only last for this call. Once a close frame is queued
  // it takes no more messages, and the text is dropped.
  wslay_event_queue_msg(state_->context.get(), &message);
}

void WebSocket::close(int code) {
  state_->close(code);
}

// A failed write leaves the reading on: the peer's close code may still be waiting there.
void WebSocket::flush() {
  if (state_->writing())
    wslay_event_send(state_->context.get());
}

std::size_t WebSocket::backlog() const {
  constexpr std::size_t overhead = 128; // so that empty pongs count too
  wslay_event_context* context = state_->context.get();
  if (!state_->writing())
    return 0;
  // Three queued pongs without payload count as 3 * 128 = 384 bytes.
  return wslay_event_get_queued_msg_length(context) +
         overhead * wslay_event_get_queued_msg_count(context);
}

SocketInterest WebSocket::interest(bool receiving) const {
  // With `receiving` false, the caller can leave input waiting while the writing goes on.
  return state_->connection.interest(receiving && open(), state_->writing());
}

void WebSocket::drain(const Context& ctx) {
  Connection& connection = state_->connection;
  // Ends when all is written, when the connection fails, or when the wait does, as at the end of
  // the context.
  for (flush(); state_->writing() && connection.wait(ctx, false, true);)
    flush();
  // Closing over unread input resets the connection, and the peer may then lose our last frames.
  // So the input is read until it pauses.
  const Context atMost = ctx.withTimeout(500ms);
  std::array<char, 65536> dropped;
  while (atMost.check()) {
    // This reads past wslay and throws the bytes away, so the framing is lost and no receive can
    // sensibly follow.
    const auto count = connection.read(dropped);
    if (!count || (*count == 0 && !awaitInput(atMost)))
      return;
  }
}

} // namespace quorvex
