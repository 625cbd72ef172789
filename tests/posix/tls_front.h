// TLS in front of the stand-in service, for the tests and the benchmark.
#pragma once

#include <memory>
#include <string>

namespace quorvex::test {

// Passes on to a plain server, optionally as a proxy that tunnels every CONNECT there.
class TlsFront {
public:
  // The directory holds cert.pem and key.pem.
  TlsFront(const std::string& directory, int serverPort, bool proxy = false);
  ~TlsFront();

  int port() const;

private:
  struct Relay;
  std::unique_ptr<Relay> relay_;
};

} // namespace quorvex::test
