#include "net/transfer.h"

#include <algorithm>

namespace quorvex {
namespace {

// These fail on a connection that was made, but before libcurl reports it as ready.
bool isHandshakeFailure(CURLcode code) {
  return code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION;
}

} // namespace

Transfer::Transfer(curl::Multi& multi, const Url& url, HttpRequest request,
                   const HttpSettings& settings)
    : multi_(multi), request_(std::move(request)), easy_(url, settings) {
  easy_.set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  if (request_.body || request_.method == "POST" || request_.method == "PUT" ||
      request_.method == "PATCH") {
    easy_.set(CURLOPT_POSTFIELDS, request_.body ? request_.body->c_str() : "");
    easy_.set(CURLOPT_POSTFIELDSIZE_LARGE,
              static_cast<curl_off_t>(request_.body ? request_.body->size() : 0));
  }
  // libcurl repeats a request when a kept-alive connection dies under it, and never repeats one on
  // a new connection. So a change gets a connection of its own, which also cannot be stale.
  if (request_.method != "GET") {
    easy_.set(CURLOPT_FRESH_CONNECT, 1L);
    easy_.set(CURLOPT_FORBID_REUSE, 1L);
  }
  setHeaders();
  easy_.set(CURLOPT_ACCEPT_ENCODING, "gzip");
  easy_.set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.value_or(Duration()).count()));
  easy_.set(CURLOPT_WRITEFUNCTION, &onData);
  easy_.set(CURLOPT_WRITEDATA, this);
  easy_.set(CURLOPT_PREREQFUNCTION, &onConnected);
  easy_.set(CURLOPT_PREREQDATA, this);
  multi_.add(easy_);
}

void Transfer::setHeaders() {
  const auto add = [this](const std::string& line) {
    headers_.reset(curl_slist_append(headers_.release(), line.c_str()));
  };
  // To libcurl, "Name;" is an empty header and "Name:" removes one that it would add by itself.
  for (const auto& [name, value] : request_.headers)
    add(trim(value, " \t").empty() ? format("{};", name) : format("{}: {}", name, value));
  for (const char* unwanted : {"Accept:", "Content-Type:", "Expect:"})
    add(unwanted);
  easy_.set(CURLOPT_HTTPHEADER, headers_.get());
}

std::size_t Transfer::onData(char* data, std::size_t, std::size_t size, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  const HttpRequest& request = transfer.request_;
  transfer.body_.append(data, std::min(size, request.keepLimit - transfer.body_.size()));
  transfer.received_ += size;
  transfer.cutAtLimit_ = transfer.received_ >= request.keepLimit + request.dropLimit;
  return transfer.cutAtLimit_ ? CURL_WRITEFUNC_ERROR : size;
}

// Called just before the request is written, so a second call is libcurl about to repeat it.
int Transfer::onConnected(void* self, char*, char*, int, int) {
  auto& transfer = *static_cast<Transfer*>(self);
  const bool repeats = std::exchange(transfer.connected_, true);
  return repeats && transfer.request_.method != "GET" ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

HttpOutcome Transfer::finish(CURLcode code) {
  if (code == CURLE_OK || cutAtLimit_)
    return takeResponse();
  SendError error = abandon(curl::errorOf(code));
  error.sent = error.sent || isHandshakeFailure(code);
  return fail(std::move(error));
}

SendError Transfer::abandon(Error cause) {
  SendError error{.cause = std::move(cause), .sent = connected_};
  if (HttpResponse response = takeResponse(); response.status >= 200)
    error.partial = std::move(response);
  return error;
}

HttpResponse Transfer::takeResponse() {
  HttpResponse response{.status = static_cast<int>(easy_.info<long>(CURLINFO_RESPONSE_CODE)),
                        .body = std::move(body_)};
  if (const char* target = easy_.info<char*>(CURLINFO_REDIRECT_URL))
    response.redirectUrl = target;
  curl_header* header = nullptr;
  if (curl_easy_header(handle(), "Retry-After", 0, CURLH_HEADER, -1, &header) == CURLHE_OK)
    response.retryAfter = header->value;
  return response;
}

} // namespace quorvex
