/*
 * Builds API requests and sends them with the client's credentials. `send` turns a request into a
 * full exchange and repeats it while the service asks for patience; `once` does a single exchange,
 * adding only what is common to all, and so also serves URLs that must not see the credentials.
 */
#include "cli/rest_client.h"

#include "account/addresses.h"
#include "account/product.h"

#include <algorithm>

namespace quorvex {
namespace {

constexpr std::size_t maxAnswerSize = 8 << 20;
constexpr int maxRetries = 3;
constexpr std::int64_t maxRetryAfterSeconds = 10;

// A positive Retry-After is followed up to the limit: 60 becomes 10 seconds. Without one the wait
// doubles, giving 1, 2 and 4 seconds for `retries` 0, 1 and 2.
std::chrono::seconds retryWait(const HttpResponse& answer, int retries) {
  const std::int64_t asked = parseInteger(answer.retryAfter).value_or(0);
  return std::chrono::seconds(asked > 0 ? std::min(asked, maxRetryAfterSeconds) : 1 << retries);
}

} // namespace

ApiRequest httpGet(std::string path, Query query) {
  return {.method = "GET", .path = std::move(path), .query = std::move(query)};
}

ApiRequest httpPost(std::string path, std::optional<std::string> body) {
  return {.method = "POST", .path = std::move(path), .body = std::move(body)};
}

ApiRequest httpPost(std::string path, json::Object body) {
  return httpPost(std::move(path), json::Value(std::move(body)).text());
}

ApiRequest httpDelete(std::string path) {
  return {.method = "DELETE", .path = std::move(path)};
}

// Only `id` is escaped; `collection` and `below` go in as they are and bring their own slashes.
std::string resourcePath(std::string_view collection, std::string_view id, std::string_view below) {
  return format("{}/{}{}", collection, escapePathSegment(id), below);
}

bool isPathSegment(std::string_view id) {
  return !id.empty() && id != "." && id != "..";
}

HttpOutcome RestClient::send(const Context& ctx, const ApiRequest& request) const {
  HttpRequest exchange{.method = request.method,
                       .url = base + request.path + querySuffix(request.query),
                       .body = request.body};
  if (bearer.empty())
    exchange.headers = {{"X-API-Key", key}};
  else
    exchange.headers = {{"Authorization", "Bearer " + bearer}, {"X-Mode", modeName(mode)}};
  if (request.body)
    exchange.setHeader("Content-Type", "application/json");

  // At most four exchanges: when `retries` reaches 3, the caller gets the 429 itself. An exchange
  // that fails without an answer is not repeated, since TRY returns its error at once.
  for (int retries = 0;; ++retries) {
    HttpResponse answer = TRY(once(ctx, exchange));
    if (answer.status != 429 || request.method != "GET" || retries == maxRetries)
      return answer;
    if (const auto slept = sleep(ctx, retryWait(answer, retries)); !slept)
      return fail(SendError{.cause = slept.error()});
  }
}

// Takes the request by value, so `send` can pass the same exchange on every turn.
HttpOutcome RestClient::once(const Context& ctx, HttpRequest request) const {
  request.setHeader("User-Agent", std::string(cliUserAgent));
  request.setHeader("Accept", "application/json");
  request.keepLimit = maxAnswerSize;
  return http.send(ctx, std::move(request));
}

// Leaves the URL as it is unless the base is plain http on a loopback host and the URL can be
// parsed.
std::string RestClient::localTarget(const std::string& url) const {
  const Url api = Url::parse(base).value_or(Url());
  const std::string host = api.hostName();
  const bool local =
      api.scheme == "http" && (host == "localhost" || host == "127.0.0.1" || host == "::1");
  const auto target = Url::parse(url);
  return local && target ? rebase(*target, api) : url;
}

} // namespace quorvex
