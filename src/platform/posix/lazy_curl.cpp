// The functions of libcurl that we use, each passing the call on to the library, which is loaded by
// the first of them. With the thirty libraries that it needs, loading it takes several times as
// long as all else in a start, and neither --help nor the tool server's first answer needs it.
#include "platform/console.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>

namespace {

void* lookUp(const char* name) {
  static void* const library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
  if (void* function = library ? dlsym(library, name) : nullptr)
    return function;
  // We stand in for the system's loader here, and end as it would have.
  quorvex::standardError().print(std::string("error while loading libcurl: ") + dlerror() + '\n');
  std::_Exit(127);
}

} // namespace

#define REAL(function)                                                                             \
  [] {                                                                                             \
    static const auto real = reinterpret_cast<decltype(&(function))>(lookUp(#function));           \
    return real;                                                                                   \
  }()

// NOLINTBEGIN(readability-*): the names are libcurl's
CURLcode curl_global_init(long flags) {
  return REAL(curl_global_init)(flags);
}

CURL* curl_easy_init() {
  return REAL(curl_easy_init)();
}

void curl_easy_cleanup(CURL* easy) {
  REAL(curl_easy_cleanup)(easy);
}

// An option's number tells the type of its value.
CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
  const auto set = REAL(curl_easy_setopt);
  va_list value;
  va_start(value, option);
  const int type = option - option % CURLOPTTYPE_OBJECTPOINT;
  // NOLINTBEGIN(bugprone-branch-clone): long and curl_off_t are the same only on some systems
  const CURLcode code = type == CURLOPTTYPE_LONG    ? set(easy, option, va_arg(value, long))
                        : type == CURLOPTTYPE_OFF_T ? set(easy, option, va_arg(value, curl_off_t))
                                                    : set(easy, option, va_arg(value, void*));
  // NOLINTEND(bugprone-branch-clone)
  va_end(value);
  return code;
}

CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
  va_list target;
  va_start(target, info);
  const CURLcode code = REAL(curl_easy_getinfo)(easy, info, va_arg(target, void*));
  va_end(target);
  return code;
}

CURLHcode curl_easy_header(CURL* easy, const char* name, size_t index, unsigned origin, int request,
                           curl_header** found) {
  return REAL(curl_easy_header)(easy, name, index, origin, request, found);
}

CURLcode curl_easy_recv(CURL* easy, void* buffer, size_t size, size_t* count) {
  return REAL(curl_easy_recv)(easy, buffer, size, count);
}

CURLcode curl_easy_send(CURL* easy, const void* bytes, size_t size, size_t* count) {
  return REAL(curl_easy_send)(easy, bytes, size, count);
}

const char* curl_easy_strerror(CURLcode code) {
  return REAL(curl_easy_strerror)(code);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  return REAL(curl_slist_append)(list, text);
}

void curl_slist_free_all(curl_slist* list) {
  REAL(curl_slist_free_all)(list);
}

CURLM* curl_multi_init() {
  return REAL(curl_multi_init)();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  return REAL(curl_multi_cleanup)(multi);
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  return REAL(curl_multi_add_handle)(multi, easy);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  return REAL(curl_multi_remove_handle)(multi, easy);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  return REAL(curl_multi_perform)(multi, running);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  return REAL(curl_multi_info_read)(multi, left);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned count, int timeout,
                          int* ready) {
  return REAL(curl_multi_poll)(multi, extra, count, timeout, ready);
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
  return REAL(curl_multi_wakeup)(multi);
}
// NOLINTEND(readability-*)
