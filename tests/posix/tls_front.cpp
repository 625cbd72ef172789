#include "posix/tls_front.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <thread>

namespace quorvex::test {

namespace asio = boost::asio;
using asio::use_awaitable;
using asio::ip::tcp;

struct TlsFront::Relay {
  tcp::endpoint target;
  Role role = Role::server;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  asio::io_context io;
  tcp::acceptor acceptor{io, {asio::ip::address_v4::loopback(), 0}};
  int port = acceptor.local_endpoint().port();
  std::jthread thread;

  asio::awaitable<void> accept() {
    while (true) {
      tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
      asio::co_spawn(io, relay(std::move(socket)), asio::detached);
    }
  }

  asio::awaitable<void> relay(tcp::socket socket) {
    socket.set_option(tcp::no_delay(true));
    if (role == Role::behindProxy)
      co_await takeConnect(socket);
    const auto client = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), tls);
    co_await client->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    if (role == Role::proxy)
      co_await takeConnect(*client);
    const auto server = std::make_shared<tcp::socket>(io);
    server->connect(target);
    asio::co_spawn(io, copy(client, server), asio::detached);
    asio::co_spawn(io, copy(server, client), asio::detached);
  }

  // Whatever it names, the tunnel leads to the target.
  template <class Stream>
  static asio::awaitable<void> takeConnect(Stream& stream) {
    std::string head;
    co_await asio::async_read_until(stream, asio::dynamic_buffer(head), "\r\n\r\n", use_awaitable);
    co_await asio::async_write(stream, asio::buffer(std::string_view("HTTP/1.1 200 OK\r\n\r\n")),
                               use_awaitable);
  }

  template <class From, class To>
  static asio::awaitable<void> copy(std::shared_ptr<From> from, std::shared_ptr<To> to) {
    for (std::vector<char> buffer(65536);;) {
      const std::size_t count = co_await from->async_read_some(asio::buffer(buffer), use_awaitable);
      co_await asio::async_write(*to, asio::buffer(buffer, count), use_awaitable);
    }
  }
};

TlsFront::TlsFront(const std::string& directory, int serverPort, Role role)
    : relay_(std::make_unique<Relay>()) {
  relay_->target = {asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(serverPort)};
  relay_->role = role;
  relay_->tls.use_certificate_chain_file(directory + "/cert.pem");
  relay_->tls.use_private_key_file(directory + "/key.pem", asio::ssl::context::pem);
  asio::co_spawn(relay_->io, relay_->accept(), asio::detached);
  relay_->thread = std::jthread([this] { relay_->io.run(); });
}

TlsFront::~TlsFront() {
  relay_->io.stop();
}

int TlsFront::port() const {
  return relay_->port;
}

} // namespace quorvex::test
