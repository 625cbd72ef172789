// One HTTP request at a time, waited for.
#pragma once

#include "net/http_pool.h"

namespace quorvex {

class HttpClient {
public:
  explicit HttpClient(const HttpSettings& settings) : settings_(settings), pool_(settings) {}

  // Gives the answer whatever its status. A GET follows up to ten redirects within its origin;
  // any other redirect is the answer, so no credential reaches another origin and no redirected
  // change is taken for done.
  HttpOutcome send(const Context& ctx, HttpRequest request);

  const HttpSettings& settings() const { return settings_; }

private:
  HttpOutcome exchange(const Context& ctx, HttpRequest request);

  HttpSettings settings_;
  HttpPool pool_;
};

} // namespace quorvex
