/*
 * Sends one request to the service and returns its answer. The request's API decides the
 * credential and the root URL: an API key for the public API, or a token from the sign-in for the
 * internal one. Both ways meet in exchange, which builds the HTTP request and turns a transport
 * failure into a tool error.
 */
#include "mcp/backend.h"

#include "account/addresses.h"

namespace quorvex::mcp {
namespace {

// 4 << 20 is 4,194,304 bytes, passed to the client as the keep limit of each request.
constexpr std::size_t maxAnswerSize = 4 << 20;

// A local development service names its storage by a host that the agent cannot reach.
void rebaseUploadUrl(std::string& body, std::string_view apiBase) {
  // A body that is not JSON becomes null here, has no usable URL and is left as it was.
  json::Value answer = json::Value::parse(body).value_or(nullptr);
  const auto url = Url::parse(answer["upload_url"].string());
  const auto base = Url::parse(apiBase);
  if (!url || url->host.empty() || !base)
    return;
  answer.set("upload_url", rebase(*url, *base));
  body = answer.text();
}

} // namespace

Outcome<HttpResponse> Backend::send(const Context& ctx, const Request& request) {
  return request.api == Api::internal ? sendSignedIn(ctx, request) : sendWithKey(ctx, request);
}

Outcome<HttpResponse> Backend::sendWithKey(const Context& ctx, const Request& request) {
  // The key must belong to the request's mode. If it is empty the call fails, without trying the
  // other mode's key.
  const std::string& key = request.mode == Mode::live ? access_.liveKey : access_.testKey;
  if (key.empty())
    return noCredential();
  auto answer = exchange(ctx, request, access_.apiBase + "/v1", {{"X-API-Key", key}});
  // Only a successful answer to this one path, from a loopback base, has its URL rewritten.
  if (answer && answer->ok() && request.path == "/upload-urls" && loopbackHttp(access_.apiBase))
    rebaseUploadUrl(answer->body, access_.apiBase);
  return answer;
}

Outcome<HttpResponse> Backend::sendSignedIn(const Context& ctx, const Request& request) {
  const CliToken token = TRY(signIn_.token(ctx, http_));
  // The root comes from the token, not from the configured base. Its trailing slashes are trimmed
  // so that the path does not start with two.
  return exchange(ctx, request, format("{}/internal/v1", trimRight(token.apiBase, "/")),
                  {{"Authorization", "Bearer " + token.token}, {"X-Mode", modeName(request.mode)}});
}

Outcome<HttpResponse> Backend::exchange(const Context& ctx, const Request& request,
                                        std::string_view root, std::vector<Header> credentials) {
  HttpRequest outgoing{.method = request.method,
                       .url = format("{}{}{}", root, request.path, querySuffix(request.query)),
                       .headers = std::move(credentials),
                       .keepLimit = maxAnswerSize};
  outgoing.setHeader("Accept", "application/json");
  outgoing.setHeader("User-Agent", "Quorvex-Toolserver");
  if (request.body) {
    outgoing.setHeader("Content-Type", "application/json");
    outgoing.body = json::Value(*request.body).text();
  }
  auto answer = http_.send(ctx, std::move(outgoing));
  if (!answer)
    return backendFailure(answer.error().cause);
  return std::move(*answer);
}

bool loopbackHttp(std::string_view base) {
  if (Url::parse(base).value_or(Url()).userInfo) // as in http://localhost:80@elsewhere
    return false;
  for (const std::string_view origin : {"http://localhost", "http://127.0.0.1", "http://[::1]"})
    if (base.starts_with(origin))
      return base == origin || base[origin.size()] == ':' || base[origin.size()] == '/';
  return false;
}

} // namespace quorvex::mcp
