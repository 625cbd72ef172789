// One HTTP exchange on a libcurl handle, for the rest of net/ only.
#pragma once

#include "base/gzip.h"
#include "net/curl.h"

namespace quorvex {

// Runs on `multi` for as long as it lives.
class Transfer {
public:
  Transfer(curl::Multi& multi, const Url& url, HttpRequest request, const HttpSettings& settings);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() { multi_.remove(easy_); }

  CURL* handle() const { return easy_.get(); }

  // The outcome, once libcurl is done with the exchange, or when we give up on it.
  HttpOutcome finish(CURLcode code);
  SendError abandon(Error cause);

private:
  void setHeaders();
  std::string header(const char* name) const;
  bool takeHeaderLine(std::string_view line);
  bool takeBody(std::string_view bytes);
  bool keep(std::string_view decoded);
  HttpResponse takeResponse();

  template <bool (Transfer::*take)(std::string_view)>
  static std::size_t onBytes(char* data, std::size_t, std::size_t size, void* self) {
    return (static_cast<Transfer*>(self)->*take)({data, size}) ? size : CURL_WRITEFUNC_ERROR;
  }
  static int onConnected(void* self, char*, char*, int, int);

  curl::Multi& multi_;
  HttpRequest request_;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{nullptr,
                                                                       curl_slist_free_all};
  curl::Easy easy_;
  bool connected_ = false;
  std::size_t headerSize_ = 0;
  bool headComplete_ = false;
  std::optional<GzipDecoder> gzip_;
  std::string body_;
  std::size_t received_ = 0; // decoded
  bool cutAtLimit_ = false;
};

} // namespace quorvex
