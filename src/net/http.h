// What an HTTP exchange consists of.
#pragma once

#include "base/context.h"
#include "platform/system.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvex {

struct Header {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method;
  std::string url; // http or https; the path goes out as it is
  std::vector<Header> headers;
  std::optional<std::string> body;
  // So many decoded bytes of the answer are kept, and so many more are read and dropped. A longer
  // answer is cut there without an error.
  std::size_t keepLimit = 0;
  std::size_t dropLimit = 0;

  // Replaces a header of the same name.
  void setHeader(std::string name, std::string value);
};

struct HttpResponse {
  int status = 0;
  std::string body;
  std::string retryAfter;
  std::string redirectUrl; // absolute

  bool ok() const { return status >= 200 && status <= 299; }
};

// A request that got no complete answer.
struct SendError {
  Error cause;
  bool sent = false;                   // the request may have reached the server
  std::optional<HttpResponse> partial; // what there was of an answer that broke off

  bool cancelled() const { return cause.is(Error::Kind::cancelled); }
  // The request may have had its effect, and it was not we who stopped waiting.
  bool answerLost() const { return sent && !cancelled(); }
};

using HttpOutcome = std::expected<HttpResponse, SendError>;

struct HttpSettings {
  std::optional<Duration> timeout; // of one whole exchange
  std::string httpProxy;           // never used for a loopback host
  std::string httpsProxy;
  std::string noProxy;
  std::string certificateFile; // in place of the system's roots

  static HttpSettings fromEnvironment(const Getenv& getenv, std::optional<Duration> timeout);
};

// Whether the header can be sent without changing the meaning of the request around it.
bool isValidHeader(const Header& header);

} // namespace quorvex
