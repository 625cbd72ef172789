// URLs: taking them apart, putting them together and escaping their pieces.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// An absolute URL or a relative reference. The members hold escaped text.
struct Url {
  std::string scheme; // in lower case
  std::optional<std::string> userInfo;
  std::string host; // with the port and the brackets of an IPv6 address
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // As lenient as people expect: non-ASCII characters, and blanks after the host, are escaped.
  static std::optional<Url> parse(std::string_view text);
  std::string text() const;

  // Whether this is an http or https URL with a host.
  bool isHttp() const;
  bool sameOrigin(const Url& other) const;
  // The host without port and brackets.
  std::string hostName() const;
  // The scheme's own when the URL names none.
  std::string port() const;
  std::string decodedPath() const;
  // The last element of the decoded path: "." for an empty path, "/" for one of slashes only.
  std::string lastPathElement() const;
  // The first value of a query parameter, decoded; empty when there is none.
  std::string queryValue(std::string_view name) const;
};

// True for "localhost", written exactly so, and for a loopback IP address.
bool isLoopback(std::string_view hostName);

std::string escapePathSegment(std::string_view segment);

using Query = std::map<std::string, std::string>;

// "?" and the parameters in form encoding, sorted by name; nothing for an empty query.
std::string querySuffix(const Query& query);

} // namespace quorvex
