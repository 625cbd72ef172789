// Which addresses may be given a credential, and how a local development service is reached.
#pragma once

#include "base/url.h"

namespace quorvex {

// An https URL with a host, or an http URL on a loopback host.
bool isSecure(const Url& url);

// Whether the text is such a URL without user information.
bool isTrustedBase(std::string_view text);

// Whether the text is an http or https URL on any host, without user information.
bool isWebAddress(std::string_view text);

// The URL with the scheme, host and port of `base` in place of its own.
std::string rebase(Url url, const Url& base);

} // namespace quorvex
