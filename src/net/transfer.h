// One HTTP exchange on a libcurl handle, for the rest of net/ only.
#pragma once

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
  HttpResponse takeResponse();
  static std::size_t onData(char* data, std::size_t, std::size_t size, void* self);
  static int onConnected(void* self, char*, char*, int, int);

  curl::Multi& multi_;
  HttpRequest request_;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{nullptr,
                                                                       curl_slist_free_all};
  curl::Easy easy_;
  std::string body_;
  std::size_t received_ = 0;
  bool connected_ = false;
  bool cutAtLimit_ = false;
};

} // namespace quorvex
