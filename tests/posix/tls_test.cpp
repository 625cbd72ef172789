// Needs OpenSSL for the server's side.
#include "support/listen_fixture.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

namespace quorvex::test {
namespace {

namespace asio = boost::asio;
using asio::use_awaitable;
using asio::ip::tcp;

// Speaks TLS in front of a plain server, optionally as a proxy that tunnels every CONNECT there.
class TlsFront {
public:
  TlsFront(const TempDir& dir, int serverPort, bool proxy)
      : server_(asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(serverPort)),
        proxy_(proxy) {
    tls_.use_certificate_chain_file(dir / "cert.pem");
    tls_.use_private_key_file(dir / "key.pem", asio::ssl::context::pem);
    asio::co_spawn(io_, accept(), asio::detached);
    thread_ = std::jthread([this] { io_.run(); });
  }
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;
  ~TlsFront() { io_.stop(); }

  int port() const { return port_; }

private:
  asio::awaitable<void> accept() {
    while (true) {
      tcp::socket socket = co_await acceptor_.async_accept(use_awaitable);
      asio::co_spawn(io_, relay(std::move(socket)), asio::detached);
    }
  }

  asio::awaitable<void> relay(tcp::socket socket) {
    if (proxy_) {
      std::string head;
      co_await asio::async_read_until(socket, asio::dynamic_buffer(head), "\r\n\r\n",
                                      use_awaitable);
      asio::write(socket, asio::buffer(std::string_view("HTTP/1.1 200 OK\r\n\r\n")));
    }
    const auto client = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), tls_);
    co_await client->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    const auto server = std::make_shared<tcp::socket>(io_);
    server->connect(server_);
    asio::co_spawn(io_, copy(client, server), asio::detached);
    asio::co_spawn(io_, copy(server, client), asio::detached);
  }

  template <class From, class To>
  static asio::awaitable<void> copy(std::shared_ptr<From> from, std::shared_ptr<To> to) {
    for (std::vector<char> buffer(65536);;) {
      const std::size_t count = co_await from->async_read_some(asio::buffer(buffer), use_awaitable);
      co_await asio::async_write(*to, asio::buffer(buffer, count), use_awaitable);
    }
  }

  tcp::endpoint server_;
  bool proxy_;
  asio::ssl::context tls_{asio::ssl::context::tls_server};
  asio::io_context io_;
  tcp::acceptor acceptor_{io_, {asio::ip::address_v4::loopback(), 0}};
  int port_ = acceptor_.local_endpoint().port();
  std::jthread thread_;
};

class Tls : public Listen {
protected:
  Tls() {
    EXPECT_EQ(
        runProcess({}, {.words = words("openssl req -x509 -newkey ed25519 -nodes -subj /CN=test "
                                       "-keyout key.pem -out cert.pem -addext "
                                       "subjectAltName=DNS:localhost,DNS:api.quorvex.example"),
                        .directory = home.path()}),
        0);
    variables["SSL_CERT_FILE"] = home / "cert.pem";
  }
};

TEST_F(Tls, VerifiesTheCertificateAndTheHostName) {
  const TlsFront front(home, service.port(), false);
  service.on("GET /v1/events", ok(R"({"data":[]})"));
  useKey();
  const auto listAt = [&](std::string_view host) {
    variables["QUORVEX_API_BASE"] = format("https://{}:{}", host, front.port());
    return json("events list").code();
  };
  EXPECT_EQ(listAt("localhost"), "events_listed");
  EXPECT_EQ(listAt("127.0.0.1"), "cli-network-error");
  variables.erase("SSL_CERT_FILE");
  EXPECT_EQ(listAt("localhost"), "cli-network-error");
  EXPECT_THAT(service.requests(), SizeIs(1));
}

TEST_F(Tls, CarriesTheTunnelThroughAProxy) {
  const TlsFront proxy(home, service.port(), true);
  variables["https_proxy"] = format("http://127.0.0.1:{}", proxy.port());
  service.on("POST /control/v1/cli/tokens",
             ok(R"({"token":"t","account_id":"a","api_base":"https://api.quorvex.example"})"));
  service.on("POST /handler", ok());
  startListening("--json --forward-to " + service.url() + "/handler");
  const auto tunnel = nextTunnel();
  // More than one read's worth, so that a part of it waits in the TLS layer and wakes nobody.
  tunnel->send(Json{{"type", "delivery"}, {"id", "1"}, {"body", std::string(263'000, 'A')}}.dump());
  EXPECT_THAT(tunnel->receive().value(), HasSubstr(R"("status_code":200)"));
  EXPECT_EQ(interrupt().code(), "listener_stopped");
  EXPECT_EQ(service.requests(tunnelRoute).at(0).header("Host"), "api.quorvex.example");
}

} // namespace
} // namespace quorvex::test
