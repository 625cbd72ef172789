#include "net/transfer.h"

#include <algorithm>
#include <ranges>

namespace quorvex {
namespace {

constexpr std::size_t maxHeaderSize = 1 << 20; // trailers included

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
  // libcurl repeats a request when a kept-alive connection dies under it. So a change gets a
  // connection of its own, which cannot be stale.
  if (request_.method != "GET") {
    easy_.set(CURLOPT_FRESH_CONNECT, 1L);
    easy_.set(CURLOPT_FORBID_REUSE, 1L);
  }
  setHeaders();
  // libcurl's own decoding accepts gzip that is cut off, and fails on labels that it does not know.
  easy_.set(CURLOPT_ACCEPT_ENCODING, "gzip");
  easy_.set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  easy_.set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.value_or(Duration()).count()));
  easy_.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  easy_.set(CURLOPT_HEADERFUNCTION, &onBytes<&Transfer::takeHeaderLine>);
  easy_.set(CURLOPT_HEADERDATA, this);
  easy_.set(CURLOPT_WRITEFUNCTION, &onBytes<&Transfer::takeBody>);
  easy_.set(CURLOPT_WRITEDATA, this);
  easy_.set(CURLOPT_PREREQFUNCTION, &onConnected);
  easy_.set(CURLOPT_PREREQDATA, this);
  multi_.add(easy_);
}

void Transfer::setHeaders() {
  // The list is built from its end, because libcurl walks all of it to append.
  const auto prepend = [this](const std::string& line) {
    curl_slist* first = curl_slist_append(nullptr, line.c_str());
    if (!first)
      throw std::bad_alloc();
    first->next = headers_.release();
    headers_.reset(first);
  };
  // To libcurl, "Name:" removes a header that it would add by itself, and "Name;" is an empty one.
  for (const char* unwanted : {"Accept:", "Content-Type:", "Expect:"})
    prepend(unwanted);
  for (const auto& [name, value] : std::views::reverse(request_.headers))
    prepend(trim(value, " \t").empty() ? format("{};", name) : format("{}: {}", name, value));
  easy_.set(CURLOPT_HTTPHEADER, headers_.get());
}

std::string Transfer::header(const char* name) const {
  curl_header* found = nullptr;
  return curl_easy_header(handle(), name, 0, CURLH_HEADER, -1, &found) == CURLHE_OK ? found->value
                                                                                    : "";
}

bool Transfer::takeHeaderLine(std::string_view line) {
  if (!headComplete_ && trimRight(line, "\r\n").empty() &&
      easy_.info<long>(CURLINFO_RESPONSE_CODE) >= 200) {
    headComplete_ = true;
    if (equalsIgnoringCase(header("Content-Encoding"), "gzip"))
      gzip_.emplace();
  }
  headerSize_ += line.size();
  return headerSize_ <= maxHeaderSize;
}

bool Transfer::takeBody(std::string_view bytes) {
  if (!gzip_)
    return keep(bytes);
  return gzip_->decode(bytes, [this](std::string_view decoded) { return keep(decoded); });
}

bool Transfer::keep(std::string_view decoded) {
  body_.append(decoded, 0, request_.keepLimit - body_.size());
  received_ += decoded.size();
  cutAtLimit_ = received_ >= request_.keepLimit + request_.dropLimit;
  return !cutAtLimit_;
}

// Called just before the request is written, so a second call is libcurl about to repeat it: as it
// does on a new connection too, when an HTTP/2 server refuses the stream.
int Transfer::onConnected(void* self, char*, char*, int, int) {
  auto& transfer = *static_cast<Transfer*>(self);
  const bool repeats = std::exchange(transfer.connected_, true);
  return repeats && transfer.request_.method != "GET" ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

HttpOutcome Transfer::finish(CURLcode code) {
  // To libcurl, an answer that ends among its headers is a whole one.
  if (code == CURLE_OK && (!headComplete_ || (gzip_ && !gzip_->complete())))
    code = CURLE_PARTIAL_FILE;
  if (code == CURLE_OK || cutAtLimit_)
    return takeResponse();
  SendError error = abandon(curl::errorOf(code));
  error.sent = error.sent || isHandshakeFailure(code);
  return fail(std::move(error));
}

SendError Transfer::abandon(Error cause) {
  SendError error{.cause = std::move(cause), .sent = connected_};
  if (headComplete_)
    error.partial = takeResponse();
  return error;
}

HttpResponse Transfer::takeResponse() {
  HttpResponse response{.status = static_cast<int>(easy_.info<long>(CURLINFO_RESPONSE_CODE)),
                        .body = std::move(body_),
                        .retryAfter = header("Retry-After")};
  if (const char* target = easy_.info<char*>(CURLINFO_REDIRECT_URL))
    response.redirectUrl = target;
  return response;
}

} // namespace quorvex
