// Requests to the service's public and internal API.
#pragma once

#include "account/api_key.h"
#include "base/json_value.h"
#include "base/url.h"
#include "net/http_client.h"

namespace quorvex {

struct ApiRequest {
  std::string method;
  std::string path; // escaped
  Query query;
  std::optional<std::string> body; // JSON
};

ApiRequest httpGet(std::string path, Query query = {});
ApiRequest httpPost(std::string path, std::optional<std::string> body = std::nullopt);
ApiRequest httpPost(std::string path, json::Object body);
ApiRequest httpDelete(std::string path);

// The path of one resource in a collection, or of something below it:
// resourcePath("/v1/envelopes", id, "/cancel").
std::string resourcePath(std::string_view collection, std::string_view id,
                         std::string_view below = {});

// False for the values that escaping leaves alone, and that would address another resource.
bool isPathSegment(std::string_view id);

struct RestClient {
  HttpClient& http;
  Sleep sleep;
  std::string base;
  std::string key;
  std::string bearer;     // when set, sent in place of the key
  Mode mode = Mode::none; // sent with the bearer

  // Gives the answer whatever its status. Only a GET that is answered with 429 is tried again.
  HttpOutcome send(const Context& ctx, const ApiRequest& request) const;

  // One exchange with any URL, without credentials.
  HttpOutcome once(const Context& ctx, HttpRequest request) const;

  // Points a URL that the service handed out at the base, when that is a local development API.
  std::string localTarget(const std::string& url) const;
};

} // namespace quorvex
