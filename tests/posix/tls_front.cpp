/*
 * Runs small TLS servers on loopback for tests to connect to. TlsServer holds the certificate, the
 * listening socket and one thread, on which all connections of a server run as coroutines.
 * TlsFront decrypts what it receives and copies bytes both ways to a plain server, with a CONNECT
 * before or after the handshake if it acts as a proxy. StreamRefuser speaks just enough HTTP/2 to
 * reset the stream of each request and count it. Both finish their settings before start(), as the
 * thread reads them, and stop that thread before their state is destroyed.
 */
#include "posix/tls_front.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <atomic>
#include <thread>

namespace quorvex::test {

namespace asio = boost::asio;
using asio::use_awaitable;
using asio::ip::tcp;

namespace {

// A loopback server on a thread of its own, with the certificate that a directory holds.
struct TlsServer {
  asio::ssl::context tls{asio::ssl::context::tls_server};
  asio::io_context io;
  // Port 0 lets the system choose a free one, which port() then reads back. The socket listens
  // from here on, so a client may connect before the thread runs.
  tcp::acceptor acceptor{io, {asio::ip::address_v4::loopback(), 0}};
  std::jthread thread;

  explicit TlsServer(const std::string& directory) {
    tls.use_certificate_chain_file(directory + "/cert.pem");
    tls.use_private_key_file(directory + "/key.pem", asio::ssl::context::pem);
  }
  // `serve` takes each connection.
  template <class Serve>
  void start(Serve serve) {
    // Queued before run(), which would return at once if it had nothing to do.
    asio::co_spawn(io, accept(std::move(serve)), asio::detached);
    thread = std::jthread([this] { io.run(); });
  }

  // Before what the connections use is gone.
  void stop() {
    // The accept loop never ends by itself, so join() would wait forever without this.
    io.stop();
    thread.join();
  }

  int port() const { return acceptor.local_endpoint().port(); }

private:
  // Each connection gets a coroutine of its own, so a slow one doesn't hold up the next. An error
  // leaves the coroutine as an exception that detached drops, which ends that connection and no
  // other.
  template <class Serve>
  asio::awaitable<void> accept(Serve serve) {
    while (true)
      asio::co_spawn(io, serve(co_await acceptor.async_accept(use_awaitable)), asio::detached);
  }
};

} // namespace

struct TlsFront::Relay : TlsServer {
  using TlsServer::TlsServer;

  tcp::endpoint target;
  Role role = Role::server;

  asio::awaitable<void> relay(tcp::socket socket) {
    socket.set_option(tcp::no_delay(true));
    const auto server = std::make_shared<tcp::socket>(io);
    // Blocks the server's only thread, but briefly, as the target is on loopback.
    server->connect(target);
    // The TLS inside this tunnel is between the client and the target, so the bytes are passed on
    // as they are.
    if (role == Role::httpProxy) {
      co_await takeConnect(socket);
      pass(std::make_shared<tcp::socket>(std::move(socket)), server);
      co_return;
    }
    if (role == Role::interceptingProxy)
      co_await takeConnect(socket);
    // An intercepting proxy has taken its CONNECT in the clear by now. An HTTPS proxy takes it
    // only after the handshake, from within the TLS stream.
    const auto client = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), tls);
    co_await client->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    if (role == Role::httpsProxy)
      co_await takeConnect(*client);
    pass(client, server);
  }

  // The two directions run independently, and each shares ownership of both sockets, which
  // therefore last until the second one ends.
  template <class Client>
  void pass(std::shared_ptr<Client> client, std::shared_ptr<tcp::socket> server) {
    asio::co_spawn(io, copy(client, server), asio::detached);
    asio::co_spawn(io, copy(server, client), asio::detached);
  }

  // Whatever it names, the tunnel leads to the target.
  template <class Stream>
  static asio::awaitable<void> takeConnect(Stream& stream) {
    std::string head;
    // May read past the blank line, and what follows it would be dropped with head. The client has
    // to wait for the 200 before it sends more.
    co_await asio::async_read_until(stream, asio::dynamic_buffer(head), "\r\n\r\n", use_awaitable);
    co_await asio::async_write(stream, asio::buffer(std::string_view("HTTP/1.1 200 OK\r\n\r\n")),
                               use_awaitable);
  }

  template <class From, class To>
  static asio::awaitable<void> copy(std::shared_ptr<From> from, std::shared_ptr<To> to) {
    // There is no exit condition: the end of the input throws as any error does. Each block is
    // written out before the next is read, so at most 64 KiB are held per direction.
    for (std::vector<char> buffer(65536);;) {
      const std::size_t count = co_await from->async_read_some(asio::buffer(buffer), use_awaitable);
      co_await asio::async_write(*to, asio::buffer(buffer, count), use_awaitable);
    }
  }
};

TlsFront::TlsFront(const std::string& directory, int serverPort, Role role)
    : relay_(std::make_unique<Relay>(directory)) {
  relay_->target = {asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(serverPort)};
  relay_->role = role;
  relay_->start(
      [relay = relay_.get()](tcp::socket socket) { return relay->relay(std::move(socket)); });
}

TlsFront::~TlsFront() {
  relay_->stop();
}

int TlsFront::port() const {
  return relay_->port();
}

struct StreamRefuser::Server : TlsServer {
  using TlsServer::TlsServer;

  // Counted on the server's thread and read from the test's.
  std::atomic<int> requests = 0;

  // Only the frames' heads are read: no header block needs to be understood to refuse it.
  asio::awaitable<void> refuse(tcp::socket socket) {
    enum : unsigned char { headers = 1, resetStream = 3, settings = 4, ack = 1, refused = 7 };
    const auto client = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), tls);
    co_await client->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    // A frame's head is three bytes of length, one of type, one of flags and four of stream
    // number. This one is an empty SETTINGS frame on stream 0, which a server has to send first.
    const std::array<unsigned char, 9> ourSettings{0, 0, 0, settings};
    co_await asio::async_write(*client, asio::buffer(ourSettings), use_awaitable);
    // The client opens with a fixed text of 24 bytes, before its first frame.
    std::array<char, 24> preface{};
    co_await asio::async_read(*client, asio::buffer(preface), use_awaitable);
    for (std::vector<unsigned char> payload;;) {
      std::array<unsigned char, 9> head{};
      co_await asio::async_read(*client, asio::buffer(head), use_awaitable);
      // The length has its high byte first: 0, 1, 2 is 258. The payload is read even when it is
      // ignored, or the next head would be taken from its middle.
      payload.resize(std::size_t{head[0]} << 16 | std::size_t{head[1]} << 8 | head[2]);
      co_await asio::async_read(*client, asio::buffer(payload), use_awaitable);
      // An acknowledgement must not be acknowledged in turn.
      if (head[3] == settings && (head[4] & ack) == 0) {
        const std::array<unsigned char, 9> settingsAck{0, 0, 0, settings, ack};
        co_await asio::async_write(*client, asio::buffer(settingsAck), use_awaitable);
      } else if (head[3] == headers) {
        ++requests;
        // Four bytes of payload, the error code 7, on the stream whose number is copied from the
        // request's head.
        const std::array<unsigned char, 13> reset{
            0, 0, 4, resetStream, 0, head[5], head[6], head[7], head[8], 0, 0, 0, refused};
        co_await asio::async_write(*client, asio::buffer(reset), use_awaitable);
      }
    }
  }
};

StreamRefuser::StreamRefuser(const std::string& directory)
    : server_(std::make_unique<Server>(directory)) {
  SSL_CTX_set_alpn_select_cb(
      server_->tls.native_handle(),
      [](SSL*, const unsigned char** chosen, unsigned char* size, const unsigned char* offered,
         unsigned int offeredSize, void*) {
        // A list of one protocol, its length byte first. The size of 3 leaves out the terminating
        // zero. A client that doesn't offer h2 fails the handshake, so no other protocol reaches
        // refuse().
        static const unsigned char h2[] = "\x02h2";
        return SSL_select_next_proto(const_cast<unsigned char**>(chosen), size, h2, 3, offered,
                                     offeredSize) == OPENSSL_NPN_NEGOTIATED
                   ? SSL_TLSEXT_ERR_OK
                   : SSL_TLSEXT_ERR_ALERT_FATAL;
      },
      nullptr);
  server_->start(
      [server = server_.get()](tcp::socket socket) { return server->refuse(std::move(socket)); });
}

StreamRefuser::~StreamRefuser() {
  // The coroutines use the server through a plain pointer, so they must have stopped before
  // server_ is destroyed.
  server_->stop();
}

int StreamRefuser::port() const {
  return server_->port();
}

int StreamRefuser::requests() const {
  return server_->requests;
}

} // namespace quorvex::test
