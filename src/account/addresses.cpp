/*
 * Sorts URLs by scheme, host and user information: plain http counts as secure only on a loopback
 * host, and text that does not parse passes neither text check.
 */
#include "account/addresses.h"

namespace quorvex {

bool isSecure(const Url& url) {
  return url.isHttp() && (url.scheme == "https" || isLoopback(url.hostName()));
}

bool isTrustedBase(std::string_view text) {
  const auto url = Url::parse(text);
  return url && !url->userInfo && isSecure(*url);
}

bool isWebAddress(std::string_view text) {
  const auto url = Url::parse(text);
  return url && !url->userInfo && url->isHttp();
}

std::string rebase(Url url, const Url& base) {
  url.scheme = base.scheme;
  url.host = base.host;
  return url.text();
}

} // namespace quorvex
