/*
 * Edits and checks the headers of a request, and takes the proxies and the certificate file from
 * the environment.
 */
#include "net/http.h"

#include "base/text.h"

#include <algorithm>

namespace quorvex {

void HttpRequest::setHeader(std::string name, std::string value) {
  // This comes first, because `name` is moved away below.
  std::erase_if(headers, [&](const Header& old) { return equalsIgnoringCase(old.name, name); });
  headers.push_back({std::move(name), std::move(value)});
}

HttpSettings HttpSettings::fromEnvironment(const Getenv& getenv, std::optional<Duration> timeout) {
  // An empty upper-case value gives way to the lower-case name, such as https_proxy.
  const auto eitherCase = [&](std::string_view name) {
    const std::string value = getenv(name);
    return value.empty() ? getenv(toLowerAscii(name)) : value;
  };
  return {.timeout = timeout,
          .httpProxy = eitherCase("HTTP_PROXY"),
          .httpsProxy = eitherCase("HTTPS_PROXY"),
          .noProxy = eitherCase("NO_PROXY"),
          .certificateFile = getenv("SSL_CERT_FILE")};
}

bool isValidHeader(const Header& header) {
  const auto token = [](char c) {
    return isAsciiAlnum(c) || std::string_view("!#$%&'*+-.^_`|~").contains(c);
  };
  // Taken as unsigned, or the bytes of UTF-8 text could be negative and count as controls. Line
  // breaks are refused, since they would start another header.
  const auto control = [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; };
  return !header.name.empty() && std::ranges::all_of(header.name, token) &&
         std::ranges::none_of(header.value, control);
}

} // namespace quorvex
