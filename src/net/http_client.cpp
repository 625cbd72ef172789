/*
 * Waits for one exchange at a time on the pool. send applies the timeout once, so all redirects of
 * a GET share it, and exchange drives the pool until the callback has stored the outcome.
 */
#include "net/http_client.h"

#include "base/url.h"

#include <algorithm>
#include <array>

namespace quorvex {
namespace {

constexpr int maxRedirects = 10;

bool redirectsWithinOrigin(const HttpRequest& request, const HttpResponse& response) {
  constexpr std::array redirects{301, 302, 303, 307, 308};
  if (std::ranges::count(redirects, response.status) == 0)
    return false;
  const auto from = Url::parse(request.url);
  const auto to = Url::parse(response.redirectUrl);
  return from && to && from->sameOrigin(*to);
}

} // namespace

HttpOutcome HttpClient::send(const Context& ctx, HttpRequest request) {
  const Context limited = settings_.timeout ? ctx.withTimeout(*settings_.timeout) : ctx;
  if (request.method != "GET")
    return exchange(limited, std::move(request));
  for (int followed = 0;; ++followed) {
    HttpResponse response = TRY(exchange(limited, request));
    // Ten redirects make at most eleven requests; the eleventh answer is returned even if it
    // redirects again.
    if (followed == maxRedirects || !redirectsWithinOrigin(request, response))
      return response;
    request.url = response.redirectUrl;
  }
}

HttpOutcome HttpClient::exchange(const Context& ctx, HttpRequest request) {
  // The callback writes to this local, so the loop must not end while the exchange runs. An
  // unusable request is done before the loop starts.
  HttpOutcome outcome;
  pool_.start(std::move(request), [&](HttpOutcome finished) { outcome = std::move(finished); });
  while (pool_.running() > 0) {
    if (const auto going = ctx.check(); going)
      pool_.advance();
    else
      pool_.abandonAll(going.error());
    if (pool_.running() > 0)
      pool_.wait(ctx);
  }
  return outcome;
}

} // namespace quorvex
