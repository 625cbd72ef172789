/*
 * Takes URLs apart leniently and answers questions about the pieces. Parsing cuts off the fragment
 * and the query, escapes what people commonly leave unescaped, and has Boost judge the rest. The
 * pieces stay escaped, so text() can join them as they are, and decoding happens only in the calls
 * that need it. Each use of escape() differs just in the characters it keeps.
 */
#include "base/url.h"

#include "base/text.h"

#include <boost/url.hpp>

#include <algorithm>

namespace quorvex {
namespace {

namespace urls = boost::urls;

constexpr std::string_view punctuation = R"(!"#$%&'()*+,-./:;<=>?@[\]^_`{|}~)";

// Percent-encodes every byte but ASCII letters, digits and the `kept` ones.
std::string escape(std::string_view text, std::string_view kept) {
  std::string escaped;
  // Goes byte by byte, so a two-byte é becomes %C3%A9.
  for (const char c : text) {
    if (isAsciiAlnum(c) || kept.contains(c))
      escaped += c;
    else
      escaped += format("%{:02X}", static_cast<unsigned char>(c));
  }
  return escaped;
}

std::optional<std::string> unescape(std::string_view text, bool plusIsBlank) {
  // Fails on a broken escape such as %zz.
  const auto escaped = urls::make_pct_string_view({text.data(), text.size()});
  if (!escaped)
    return std::nullopt;
  return escaped->decode(urls::encoding_opts(plusIsBlank));
}

std::string escapeQueryComponent(std::string_view text) {
  // The blank is kept at first and becomes a plus afterwards. A real plus is %2B by then, so the
  // two stay distinct.
  return replaceAll(escape(text, "-._~ "), " ", "+");
}

// Escapes only what cannot stand in a request line, so that a signed query keeps its bytes.
std::optional<std::string> tidy(std::optional<std::string_view> part) {
  // The percent sign is among the kept characters, so existing escapes are not escaped twice.
  return part ? std::optional(escape(*part, punctuation)) : std::nullopt;
}

// Where the path begins in a reference that has neither query nor fragment.
std::size_t pathStart(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || !text.substr(slash).starts_with("//"))
    return 0;
  return std::min(text.find('/', slash + 2), text.size());
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
  // Has to come before escaping, which would turn control characters into acceptable text.
  if (std::ranges::any_of(text, [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
    return std::nullopt;
  // The fragment goes first, because a question mark after '#' belongs to it.
  const auto [beforeFragment, fragment] = cut(text, '#');
  const auto [beforeQuery, query] = cut(beforeFragment, '?');
  const std::size_t start = pathStart(beforeQuery);
  const std::string path = escape(beforeQuery.substr(start), "-._~!$&'()*+,;=:@/%");
  // Blanks stay raw before the path, so that Boost refuses them in a host, while those in the path
  // have become %20.
  const std::string strict =
      escape(beforeQuery.substr(0, start), format("{} ", punctuation)) + path;
  const auto parsed = urls::parse_uri_reference(strict);
  // Boost takes the rest of a bad port, as in http://host:x/, for the beginning of the path.
  if (!parsed || (start > 0 && std::string(parsed->encoded_path()) != path))
    return std::nullopt;

  Url url{.scheme = toLowerAscii(std::string(parsed->scheme())),
          .host = std::string(parsed->encoded_host_and_port()),
          .path = std::string(parsed->encoded_path()),
          .query = tidy(query),
          .fragment = tidy(fragment)};
  if (parsed->has_userinfo())
    url.userInfo = std::string(parsed->encoded_userinfo());
  // An empty fragment is dropped, but an empty query is kept, so "a?#" is written back as "a?".
  if (url.fragment == "")
    url.fragment.reset();
  return url;
}

std::string Url::text() const {
  std::string text = scheme.empty() ? "" : scheme + ':';
  if (!host.empty())
    text += "//" + (userInfo ? *userInfo + '@' : "") + host;
  text += path;
  if (query)
    text += '?' + *query;
  if (fragment)
    text += '#' + *fragment;
  return text;
}

bool Url::isHttp() const {
  return (scheme == "http" || scheme == "https") && !host.empty();
}

bool Url::sameOrigin(const Url& other) const {
  return scheme == other.scheme && equalsIgnoringCase(hostName(), other.hostName()) &&
         port() == other.port();
}

std::string Url::hostName() const {
  // [::1]:8080 gives ::1.
  if (host.starts_with('['))
    return host.substr(1, host.find(']') - 1);
  return host.substr(0, host.find(':'));
}

std::string Url::port() const {
  const std::size_t colon = host.rfind(':');
  // In a bare [::1] the last colon belongs to the address, and "host:" names no port. Every scheme
  // but https falls back to 80.
  if (colon == std::string::npos || host.ends_with(']') || host.ends_with(':'))
    return scheme == "https" ? "443" : "80";
  return host.substr(colon + 1);
}

std::string Url::decodedPath() const {
  // A path with a broken escape is returned as it stands.
  return unescape(path, false).value_or(path);
}

std::string Url::lastPathElement() const {
  // What follows the scheme of about:blank or urn:a:b is no path.
  if (path.empty() || (!scheme.empty() && !path.starts_with('/')))
    return ".";
  // Decoding comes before the split, so an escaped slash separates too: /a%2Fb gives "b".
  const std::string decoded = decodedPath();
  const std::string_view trimmed = trimRight(decoded, "/");
  return trimmed.empty() ? "/" : std::string(trimmed.substr(trimmed.rfind('/') + 1));
}

std::string Url::queryValue(std::string_view name) const {
  if (!query)
    return {};
  for (const std::string_view parameter : split(*query, '&')) {
    const auto [key, escaped] = cut(parameter, '=');
    // A parameter whose value cannot be decoded is passed over, and a later one of the same name
    // may answer. One without '=' has an empty value.
    if (const auto value = unescape(escaped.value_or(""), true);
        value && unescape(key, true) == name)
      return *value;
  }
  return {};
}

bool isLoopback(std::string_view hostName) {
  if (const auto v4 = urls::parse_ipv4_address(hostName))
    return v4->to_bytes()[0] == 127;
  // An IPv4 address mapped into IPv6 fills the last four of 16 bytes, so byte 12 is its first
  // number, as in ::ffff:127.0.0.1.
  if (const auto v6 = urls::parse_ipv6_address(hostName))
    return v6->is_loopback() || (v6->is_v4_mapped() && v6->to_bytes()[12] == 127);
  return hostName == "localhost";
}

std::string escapePathSegment(std::string_view segment) {
  // The slash is not kept, so "a/b" remains one segment, a%2Fb.
  return escape(segment, "-._~$&+:=@");
}

std::string querySuffix(const Query& query) {
  std::string suffix;
  for (const auto& [name, value] : query) {
    suffix += suffix.empty() ? '?' : '&';
    suffix += escapeQueryComponent(name) + '=' + escapeQueryComponent(value);
  }
  return suffix;
}

} // namespace quorvex
