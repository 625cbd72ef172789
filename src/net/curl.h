// Owning wrappers of libcurl's handles, for the rest of net/ only.
#pragma once

#include "base/url.h"
#include "net/http.h"
#include "net/socket_interest.h"

#include <curl/curl.h>

#include <memory>

namespace quorvex::curl {

// One connection or exchange, with the proxy and certificate rules that all of them share.
class Easy {
public:
  Easy(const Url& url, const HttpSettings& settings);
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;

  CURL* get() const { return handle_.get(); }

  template <class T>
  void set(CURLoption option, T value) {
    curl_easy_setopt(get(), option, value);
  }

  template <class T>
  T info(CURLINFO what) const {
    T value{};
    curl_easy_getinfo(get(), what, &value);
    return value;
  }

  // Whether the peer's or the proxy's certificate failed or missed its verification.
  bool certificateRefused() const;
  // After a certificate was refused. False when another try would trust no more than this one.
  bool turnToBundle();

private:
  void trust(const char* file, const char* directory);

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_;
  bool trustsDirectory_ = false;
};

// Drives any number of handles on the calling thread, and keeps their idle connections.
class Multi {
public:
  struct Finished {
    CURL* handle;
    CURLcode code;
  };

  Multi();

  void add(const Easy& easy);
  void remove(const Easy& easy);

  // Does what can be done without waiting.
  std::vector<Finished> perform();
  // Until there is more to do, `also` is ready, or the context ends.
  void wait(const Context& ctx, const SocketInterest& also = {});

private:
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> handle_;
};

Error errorOf(CURLcode code);

} // namespace quorvex::curl
