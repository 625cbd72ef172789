// The way to the service: the public API with an API key, the internal API with the sign-in.
#pragma once

#include "account/api_key.h"
#include "base/url.h"
#include "mcp/sign_in_source.h"

namespace quorvex::mcp {

enum class Api { v1, internal };

struct Request {
  Api api;
  Mode mode;
  std::string method;
  std::string path; // below the API's prefix, escaped
  Query query;
  std::optional<json::Object> body;
};

// How the public API is reached. Either key may be empty.
struct KeyAccess {
  std::string apiBase;
  std::string testKey;
  std::string liveKey;
};

class Backend {
public:
  Backend(KeyAccess access, SignInSource signIn, const HttpSettings& settings)
      : access_(std::move(access)), signIn_(std::move(signIn)), http_(settings) {}

  // Gives the answer whatever its status. Nothing is tried again.
  Outcome<HttpResponse> send(const Context& ctx, const Request& request);

private:
  Outcome<HttpResponse> sendWithKey(const Context& ctx, const Request& request);
  Outcome<HttpResponse> sendSignedIn(const Context& ctx, const Request& request);
  Outcome<HttpResponse> exchange(const Context& ctx, const Request& request, std::string_view root,
                                 std::vector<Header> credentials);

  KeyAccess access_;
  SignInSource signIn_;
  HttpClient http_;
};

// Whether the base is plain http on localhost, 127.0.0.1 or [::1], written exactly so.
bool loopbackHttp(std::string_view base);

} // namespace quorvex::mcp
