// The stand-in service: a real HTTP and websocket server on loopback. A test scripts its answers
// and faults, and reads the requests that it got.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvex::test {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;
  std::string target; // the path and the query, as they were sent
  Headers headers;
  std::string body;
  int connection = 0; // counted from 1

  std::string path() const { return target.substr(0, target.find('?')); }
  std::string line() const { return method + ' ' + target; }
  std::optional<std::string> header(std::string_view name) const;
};

// The server's side of an open websocket. Any thread may use it.
class Socket {
public:
  virtual ~Socket() = default;

  virtual void send(std::string message) = 0;
  // As fragments of at most `size` bytes, with a ping between each two.
  virtual void sendFragmented(std::string message, std::size_t size) = 0;
  virtual void close(int code) = 0;
  // Without a closing handshake.
  virtual void drop() = 0;

  // Waits for the next message; absent once the connection has ended.
  virtual std::optional<std::string> receive() = 0;
  // Waits for the end and gives the client's close code; 0 when it sent none.
  virtual int closeCode() = 0;
  virtual int pongs() = 0;
};

struct Answer {
  enum class Fault {
    none,
    drop,   // closes the connection instead of answering
    hang,   // never answers
    cutOff, // closes the connection before the last byte of the answer
  };

  int status = 200;
  std::string body;
  Headers headers;
  Fault fault = Fault::none;
  // When set, the request is a websocket handshake to accept.
  std::function<void(std::shared_ptr<Socket>)> onSocket;
};

inline Answer ok(std::string body = "{}") {
  return {.body = std::move(body)};
}

inline const Answer dropped{.fault = Answer::Fault::drop};
inline const Answer neverAnswered{.fault = Answer::Fault::hang};

class StandIn {
public:
  // Runs on the server's one thread, so it must not block.
  using Handler = std::function<Answer(const Request&)>;

  StandIn();
  ~StandIn();

  int port() const;
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }

  // A route is a method and a path without query, such as "GET /v1/envelopes". A later script
  // replaces an earlier one; what has none is answered with 404.
  void on(const std::string& route, Handler handler);
  void on(const std::string& route, Answer answer);
  // One answer after the other; the last one is repeated.
  void inTurn(const std::string& route, std::vector<Answer> answers);
  void otherwise(Handler handler);

  std::vector<Request> requests() const;
  std::vector<Request> requests(const std::string& route) const;
  // The method and target of each request so far.
  std::vector<std::string> lines() const;
  // Waits until the route has had so many requests.
  void await(const std::string& route, std::size_t count = 1) const;
  // For a server that runs long, and must not grow.
  void keepNoRequests();

private:
  struct Server;
  std::unique_ptr<Server> server_;
};

// The address of a loopback port on which nothing listens.
std::string refusingUrl();
// The address of a loopback port that leaves a connection waiting for a second, and then refuses
// it.
std::string lateRefusingUrl();
// A loopback port that takes connections and never says anything.
int silentPort();

} // namespace quorvex::test
