#include "support/stand_in.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace quorvex::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::use_awaitable;
using asio::ip::tcp;
using Task = asio::awaitable<void>;

// So that a test which waits in vain fails instead of hanging.
constexpr std::chrono::seconds patience{60};

// Port 0 lets the system choose a free port, which is then read back from the bound socket.
const tcp::endpoint anyLoopbackPort(asio::ip::address_v4::loopback(), 0);

std::string routeOf(const Request& request) {
  return request.method + ' ' + request.path();
}

// Beast allows one write at a time, so what other threads ask for waits in a queue.
class ServerSocket final : public Socket, public std::enable_shared_from_this<ServerSocket> {
public:
  explicit ServerSocket(tcp::socket socket) : stream_(std::move(socket)) {}

  // Calls onSocket after the handshake, so that the receiver may send at once, and then reads
  // until the connection ends. Both a close frame and a lost connection arrive as an exception;
  // without a close frame the code is 0.
  Task serve(const http::request<http::string_body>& handshake, const Answer& answer) {
    co_await stream_.async_accept(handshake, use_awaitable);
    // Beast calls this from within a read, so pongs are counted while the loop below is running.
    stream_.control_callback([this](websocket::frame_type type, beast::string_view) {
      update([&] { pongs_ += type == websocket::frame_type::pong ? 1 : 0; });
    });
    answer.onSocket(shared_from_this());
    try {
      // Without the clear, each message would be appended to the one before it.
      for (beast::flat_buffer buffer;; buffer.clear()) {
        co_await stream_.async_read(buffer, use_awaitable);
        update([&] { inbox_.push_back(beast::buffers_to_string(buffer.data())); });
      }
    } catch (const boost::system::system_error&) {
      update([&] { closeCode_ = stream_.reason().code; });
    }
  }

  void send(std::string message) override { enqueue({.message = std::move(message)}); }
  void sendFragmented(std::string message, std::size_t size) override {
    enqueue({.message = std::move(message), .fragmentSize = size});
  }
  void close(int code) override { enqueue({.closeCode = code}); }
  void drop() override { enqueue({.drop = true}); }

  // Messages that came before a close are still handed out first. Gives nothing once the socket is
  // closed and the inbox is empty, or when patience runs out.
  std::optional<std::string> receive() override {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return !inbox_.empty() || closeCode_; });
    if (inbox_.empty())
      return std::nullopt;
    std::string message = std::move(inbox_.front());
    inbox_.pop_front();
    return message;
  }

  // Gives -1 when the connection is still open after the time limit.
  int closeCode() override {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return closeCode_.has_value(); });
    return closeCode_.value_or(-1);
  }

  int pongs() override {
    const std::lock_guard lock(mutex_);
    return pongs_;
  }

private:
  // One step for drain(), which looks at `drop` first, then at a closeCode other than 0, and
  // otherwise sends the message. The default fragment size exceeds the length of a message, so it
  // goes out whole.
  struct Outgoing {
    std::string message;
    std::size_t fragmentSize = std::string::npos;
    int closeCode = 0;
    bool drop = false;
  };

  void update(const std::function<void()>& change) {
    const std::lock_guard lock(mutex_);
    change();
    changed_.notify_all();
  }

  // May be called from any thread: the queue itself is touched on the server's thread alone. An
  // item stays at the front while it is being sent, so a size of 1 means that no drain() is
  // running. A second message queued during the first write makes the size 2 and is taken by the
  // drain() already at work.
  void enqueue(Outgoing outgoing) {
    asio::post(executor_, [self = shared_from_this(), outgoing = std::move(outgoing)]() mutable {
      self->outbox_.push_back(std::move(outgoing));
      if (self->outbox_.size() == 1)
        asio::co_spawn(self->executor_, self->drain(self), asio::detached);
    });
  }

  // The coroutine holds its parameter until it ends, which keeps the socket alive while it writes.
  Task drain(std::shared_ptr<ServerSocket> /*keepAlive*/) {
    for (; !outbox_.empty(); outbox_.pop_front()) {
      // Adding to the end of a deque leaves references to its elements valid, so this one holds
      // while more is queued during a wait.
      const Outgoing& next = outbox_.front();
      if (next.drop)
        stream_.next_layer().close();
      else if (const websocket::close_reason reason(static_cast<std::uint16_t>(next.closeCode));
               reason)
        co_await stream_.async_close(reason, use_awaitable);
      else
        co_await write(next.message, next.fragmentSize);
    }
  }

  // Sends a ping after each fragment but the last, to test control frames inside a message. Ten
  // bytes in fragments of 4 go out as 4, ping, 4, ping, 2; eight bytes as 4, ping, 4. The size
  // must be above 0, or the loop would not end.
  Task write(std::string_view message, std::size_t fragmentSize) {
    // Otherwise Beast would split the frames further by its own buffer size.
    stream_.auto_fragment(false);
    const websocket::ping_data ping;
    for (; message.size() > fragmentSize; message.remove_prefix(fragmentSize)) {
      co_await stream_.async_write_some(false, asio::buffer(message, fragmentSize), use_awaitable);
      co_await stream_.async_ping(ping, use_awaitable);
    }
    co_await stream_.async_write_some(true, asio::buffer(message), use_awaitable);
  }

  websocket::stream<tcp::socket, false> stream_;
  // Initialized from stream_, so it must be declared after it.
  asio::any_io_executor executor_ = stream_.get_executor();
  std::deque<Outgoing> outbox_;

  // Guards the members below, which the server's thread changes while tests read them. outbox_
  // needs no lock, as it is used on the server's thread alone.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> inbox_;
  std::optional<int> closeCode_;
  int pongs_ = 0;
};

// Moves the body out but copies the headers, because converse() still needs them in the message
// for a WebSocket handshake.
Request requestOf(http::request<http::string_body>& message, int connection) {
  Request request{.method = std::string(message.method_string()),
                  .target = std::string(message.target()),
                  .body = std::move(message.body()),
                  .connection = connection};
  for (const auto& field : message)
    request.headers.emplace_back(field.name_string(), field.value());
  return request;
}

// For cutOff the length counts the whole body but the last byte is left out: "{}" announces 2
// bytes and sends 1. converse() then closes the connection, so the client sees the body end too
// early.
std::string wireText(const Answer& answer) {
  std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " Answer\r\n";
  for (const auto& [name, value] : answer.headers)
    text.append(name).append(": ").append(value).append("\r\n");
  text += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
  if (answer.fault == Answer::Fault::cutOff)
    text.pop_back();
  return text;
}

} // namespace

// Ignores case in names, as HTTP does, and gives the first of several fields with the same name.
std::optional<std::string> Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (beast::iequals(key, {name.data(), name.size()}))
      return value;
  return std::nullopt;
}

// The mutex guards the scripts and the recorded requests, which tests use while the thread serves.
// The port is fixed before the thread starts, so it can be read without the lock.
struct StandIn::Server {
  mutable std::mutex mutex;
  mutable std::condition_variable requested;
  std::map<std::string, Handler> routes;
  Handler fallback = [](const Request&) { return Answer{.status = 404}; };
  std::vector<Request> requests;
  bool keepsRequests = true;

  asio::io_context io{1};
  tcp::acceptor acceptor{io, anyLoopbackPort};
  int port = acceptor.local_endpoint().port();
  std::jthread thread;

  // A failed accept concerns only the connection it would have taken. Under Wine one fails that
  // the client reset while it waited to be taken, where Windows would quietly take the next one.
  Task accept() {
    // Counts from 1 and passes over failed accepts. Requests with the same number came over the
    // same connection.
    for (int connection = 1;;) {
      boost::system::error_code failed;
      tcp::socket socket =
          co_await acceptor.async_accept(asio::redirect_error(use_awaitable, failed));
      if (!failed)
        asio::co_spawn(io, converse(std::move(socket), connection++), asio::detached);
    }
  }

  // Answers one request after another until the client closes, which makes the read throw and ends
  // the coroutine; asio::detached discards the exception. A handler that throws ends its
  // connection in the same way, without an answer.
  Task converse(tcp::socket socket, int connection) {
    socket.set_option(tcp::no_delay(true));
    // Outlives the single request, since a read may already take in bytes of the next one.
    for (beast::flat_buffer buffer;;) {
      http::request_parser<http::string_body> parser;
      // 64 MiB, as Beast's default of 1 MiB for requests would refuse large uploads.
      parser.body_limit(64 << 20);
      co_await http::async_read(socket, buffer, parser, use_awaitable);
      const Answer answer = answerTo(requestOf(parser.get(), connection));
      if (answer.onSocket) {
        // Shared, because the test and queued writes may hold the socket beyond this coroutine.
        const auto upgraded = std::make_shared<ServerSocket>(std::move(socket));
        co_await upgraded->serve(parser.get(), answer);
        co_return;
      }
      // Sends nothing and waits until the client closes the connection or sends more.
      if (answer.fault == Answer::Fault::hang)
        co_await socket.async_wait(tcp::socket::wait_read, use_awaitable);
      if (answer.fault == Answer::Fault::hang || answer.fault == Answer::Fault::drop)
        co_return;
      // Must stay alive until the write is done, as the buffer just points to it.
      const std::string text = wireText(answer);
      co_await asio::async_write(socket, asio::buffer(text), use_awaitable);
      if (answer.fault == Answer::Fault::cutOff)
        co_return;
    }
  }

  // Copies the handler and unlocks before calling it, so that the handler can itself script
  // routes. The request is recorded first, so await() can return before the answer is sent.
  // Handlers run on the server's one thread, and one that blocks holds up all connections.
  Answer answerTo(const Request& request) {
    std::unique_lock lock(mutex);
    const auto route = routes.find(routeOf(request));
    const Handler handler = route == routes.end() ? fallback : route->second;
    if (keepsRequests)
      requests.push_back(request);
    requested.notify_all();
    lock.unlock();
    return handler(request);
  }
};

StandIn::StandIn() : server_(std::make_unique<Server>()) {
  // Must come before the thread starts: run() returns at once when it has no work.
  asio::co_spawn(server_->io, server_->accept(), asio::detached);
  server_->thread = std::jthread([this] { server_->io.run(); });
}

// After the join no other thread uses the server, so the scripts are cleared without the lock.
StandIn::~StandIn() {
  server_->io.stop();
  server_->thread.join();
  // The scripts may hold sockets, which must go before their io_context does.
  server_->routes.clear();
  server_->fallback = nullptr;
}

int StandIn::port() const {
  return server_->port;
}

void StandIn::on(const std::string& route, Handler handler) {
  const std::lock_guard lock(server_->mutex);
  server_->routes[route] = std::move(handler);
}

void StandIn::on(const std::string& route, Answer answer) {
  inTurn(route, {std::move(answer)});
}

// The last answer repeats: with two answers, the third request gets the second again. The counter
// is shared because answerTo() copies the handler for each call, and a counter inside the copy
// would start anew. The list must not be empty, or at() throws.
void StandIn::inTurn(const std::string& route, std::vector<Answer> answers) {
  on(route, [answers = std::move(answers), turn = std::make_shared<std::size_t>()](const Request&) {
    return answers.at(std::min((*turn)++, answers.size() - 1));
  });
}

void StandIn::otherwise(Handler handler) {
  const std::lock_guard lock(server_->mutex);
  server_->fallback = std::move(handler);
}

// Gives a copy, since the server may add requests as soon as the lock is released.
std::vector<Request> StandIn::requests() const {
  const std::lock_guard lock(server_->mutex);
  return server_->requests;
}

std::vector<Request> StandIn::requests(const std::string& route) const {
  std::vector<Request> matching = requests();
  std::erase_if(matching, [&](const Request& request) { return routeOf(request) != route; });
  return matching;
}

std::vector<std::string> StandIn::lines() const {
  std::vector<std::string> lines;
  for (const Request& request : requests())
    lines.push_back(request.line());
  return lines;
}

// Counts requests since the start, including those before this call. When patience runs out it
// returns without an error, so the test must check what arrived. Requests that came after
// keepNoRequests() do not count.
void StandIn::await(const std::string& route, std::size_t count) const {
  std::unique_lock lock(server_->mutex);
  server_->requested.wait_for(lock, patience, [&] {
    return std::cmp_greater_equal(std::ranges::count(server_->requests, route, routeOf), count);
  });
}

void StandIn::keepNoRequests() {
  const std::lock_guard lock(server_->mutex);
  server_->keepsRequests = false;
}

std::string refusingUrl() {
  // Bound but not listening, and kept, so that no server of a parallel test gets the port.
  static asio::io_context io;
  static const tcp::socket reserved(io, anyLoopbackPort);
  return "http://127.0.0.1:" + std::to_string(reserved.local_endpoint().port());
}

// Gives an address where a connection attempt is left waiting at first and refused later. The
// backlog is 0 and its place is taken by a connection that nobody accepts; after 900 ms the
// listening socket closes.
std::string lateRefusingUrl() {
  static asio::io_context io;
  tcp::acceptor full(io, tcp::v4());
  full.bind(anyLoopbackPort);
  full.listen(0);
  const tcp::endpoint address = full.local_endpoint();
  tcp::socket fillsTheBacklog(io);
  fillsTheBacklog.connect(address);
  // Static, so that this function can return while the thread sleeps. Another call joins the
  // earlier thread at the assignment and may wait for it. Being made after io, it is destroyed
  // before it.
  static std::jthread closer;
  closer = std::jthread([full = std::move(full), filler = std::move(fillsTheBacklog)]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    full.close();
  });
  return "http://127.0.0.1:" + std::to_string(address.port());
}

// The system completes connections to a listening socket by itself, but nothing here accepts or
// reads them, so a client connects and then waits in vain. Later calls give the same port.
int silentPort() {
  static asio::io_context io;
  static const tcp::acceptor listening(io, anyLoopbackPort);
  return listening.local_endpoint().port();
}

} // namespace quorvex::test
