// TLS in front of the stand-in service, for the tests and the benchmark.
#pragma once

#include <memory>
#include <string>

namespace quorvex::test {

// Passes on to a plain server, or tunnels there as a proxy.
class TlsFront {
public:
  enum class Role {
    server,
    // Takes a CONNECT in the clear, and passes the bytes after it on unread.
    httpProxy,
    // Takes a CONNECT over TLS, and passes the bytes after it on unread.
    httpsProxy,
    // Takes a CONNECT in the clear, and then serves TLS itself, as an inspecting proxy does.
    interceptingProxy,
  };

  // The directory holds cert.pem and key.pem.
  TlsFront(const std::string& directory, int serverPort, Role role = Role::server);
  ~TlsFront();

  int port() const;

private:
  struct Relay;
  std::unique_ptr<Relay> relay_;
};

// An HTTP/2 server that refuses every stream, as one does that is going away.
class StreamRefuser {
public:
  explicit StreamRefuser(const std::string& directory);
  ~StreamRefuser();

  int port() const;
  // The requests that reached it, each on a stream that it refused.
  int requests() const;

private:
  struct Server;
  std::unique_ptr<Server> server_;
};

} // namespace quorvex::test
