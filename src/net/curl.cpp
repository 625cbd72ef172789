#include "net/curl.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace quorvex::curl {
namespace {

// The system's directory of roots is tried first: only the one root that is needed is read there,
// while the bundle takes longer to parse than a request to run. But the directory may be missing,
// or lack a root that was appended to the bundle, so once it has failed we keep to the bundle.
std::atomic<bool> directoryFailed = false;

template <class Handle>
Handle* create(Handle* (*make)()) {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  Handle* handle = initialised == CURLE_OK ? make() : nullptr;
  if (!handle)
    throw std::bad_alloc();
  return handle;
}

// The empty text also keeps libcurl from reading the proxy variables by rules of its own.
std::string proxyFor(const Url& url, const HttpSettings& settings) {
  if (isLoopback(toLowerAscii(url.hostName())))
    return "";
  return url.scheme == "https" ? settings.httpsProxy : settings.httpProxy;
}

// libcurl knows the plain entries of NO_PROXY, but not "host:port", "*.domain", or "*" in a list.
std::string exemptHosts(const Url& url, std::string_view noProxy) {
  const std::string ownPort = ':' + url.port();
  std::vector<std::string_view> hosts;
  for (std::string_view entry : fields(noProxy, ", \t")) {
    if (entry == "*")
      return "*";
    if (entry.ends_with(ownPort))
      entry.remove_suffix(ownPort.size());
    hosts.push_back(trim(entry, "*[]"));
  }
  return join(hosts, ",");
}

} // namespace

Easy::Easy(const Url& url, const HttpSettings& settings)
    : handle_(create(curl_easy_init), curl_easy_cleanup) {
  set(CURLOPT_URL, url.text().c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_PATH_AS_IS, 1L);
  set(CURLOPT_PROXY, proxyFor(url, settings).c_str());
  set(CURLOPT_NOPROXY, exemptHosts(url, settings.noProxy).c_str());
  set(CURLOPT_NOSIGNAL, 1L);
  // A cancelled request must not wait for a name lookup that is still running.
  set(CURLOPT_QUICK_EXIT, 1L);
  // With the system's nine probes, a dead peer is noticed after about a minute.
  set(CURLOPT_TCP_KEEPALIVE, 1L);
  set(CURLOPT_TCP_KEEPIDLE, 15L);
  set(CURLOPT_TCP_KEEPINTVL, 5L);
  // Schannel would refuse a certificate whose issuer publishes no revocations, as a private
  // authority seldom does. One that is known to be revoked is still refused.
  set(CURLOPT_SSL_OPTIONS, long{CURLSSLOPT_REVOKE_BEST_EFFORT});
  set(CURLOPT_PROXY_SSL_OPTIONS, long{CURLSSLOPT_REVOKE_BEST_EFFORT});
  set(CURLOPT_PRIVATE, this);
  const char* directory = info<char*>(CURLINFO_CAPATH);
  trustsDirectory_ = directory && !directoryFailed && settings.certificateFile.empty();
  if (trustsDirectory_)
    trust(nullptr, directory);
  else
    trust(settings.certificateFile.empty() ? info<char*>(CURLINFO_CAINFO)
                                           : settings.certificateFile.c_str(),
          nullptr);
}

// The code of the failure does not tell: through an HTTPS proxy, libcurl 7.88 reports the peer's
// refusal as a failed handshake. The verify result does: a handshake sets it to other than 0, and
// only a certificate that passes sets it back.
bool Easy::certificateRefused() const {
  return info<long>(CURLINFO_SSL_VERIFYRESULT) != 0 ||
         info<long>(CURLINFO_PROXY_SSL_VERIFYRESULT) != 0;
}

bool Easy::turnToBundle() {
  if (!std::exchange(trustsDirectory_, false))
    return false;
  directoryFailed = true;
  trust(info<char*>(CURLINFO_CAINFO), nullptr);
  return true;
}

void Easy::trust(const char* file, const char* directory) {
  set(CURLOPT_CAINFO, file);
  set(CURLOPT_PROXY_CAINFO, file);
  set(CURLOPT_CAPATH, directory);
  set(CURLOPT_PROXY_CAPATH, directory);
}

Multi::Multi() : handle_(create(curl_multi_init), curl_multi_cleanup) {}

void Multi::add(const Easy& easy) {
  curl_multi_add_handle(handle_.get(), easy.get());
}

void Multi::remove(const Easy& easy) {
  curl_multi_remove_handle(handle_.get(), easy.get());
}

std::vector<Multi::Finished> Multi::perform() {
  int count = 0;
  curl_multi_perform(handle_.get(), &count);
  std::vector<Finished> finished;
  while (const CURLMsg* message = curl_multi_info_read(handle_.get(), &count)) {
    Easy* easy = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &easy);
    // Nothing has been sent to a peer whose certificate was refused, so the handle can start anew.
    if (message->data.result != CURLE_OK && easy->certificateRefused() && easy->turnToBundle()) {
      remove(*easy);
      add(*easy);
    } else {
      finished.push_back({message->easy_handle, message->data.result});
    }
  }
  return finished;
}

void Multi::wait(const Context& ctx, const SocketInterest& also) {
  const std::stop_callback wake(ctx.token(), [this] { curl_multi_wakeup(handle_.get()); });
  curl_waitfd extra{.fd = static_cast<curl_socket_t>(also.socket),
                    .events = static_cast<short>((also.read ? CURL_WAIT_POLLIN : 0) |
                                                 (also.write ? CURL_WAIT_POLLOUT : 0))};
  constexpr Duration longest = std::chrono::hours(24);
  const Duration limit = std::min(ctx.remaining().value_or(longest), longest);
  curl_multi_poll(handle_.get(), &extra, extra.events != 0 ? 1 : 0, static_cast<int>(limit.count()),
                  nullptr);
}

Error errorOf(CURLcode code) {
  return {curl_easy_strerror(code),
          code == CURLE_OPERATION_TIMEDOUT ? Error::Kind::timeout : Error::Kind::other};
}

} // namespace quorvex::curl
