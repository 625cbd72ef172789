#include "platform/crypto.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdlib>
#include <memory>

namespace quorvex {
namespace {

// BCrypt fails here only when it is broken, and then no value is safe to go on with.
void require(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status))
    std::abort();
}

// BCrypt also takes its input through a pointer that is not const.
PUCHAR bytesOf(std::string_view text) {
  return reinterpret_cast<PUCHAR>(const_cast<char*>(text.data()));
}

std::string digestOf(std::string_view bytes, const wchar_t* algorithm, ULONG size) {
  BCRYPT_ALG_HANDLE opened = nullptr;
  require(BCryptOpenAlgorithmProvider(&opened, algorithm, nullptr, 0));
  const std::shared_ptr<void> provider(
      opened, [](BCRYPT_ALG_HANDLE handle) { BCryptCloseAlgorithmProvider(handle, 0); });
  std::string digest(size, '\0');
  require(BCryptHash(provider.get(), nullptr, 0, bytesOf(bytes), static_cast<ULONG>(bytes.size()),
                     bytesOf(digest), size));
  return digest;
}

} // namespace

std::string sha256(std::string_view bytes) {
  return digestOf(bytes, BCRYPT_SHA256_ALGORITHM, 32);
}

std::string sha1(std::string_view bytes) {
  return digestOf(bytes, BCRYPT_SHA1_ALGORITHM, 20);
}

std::string randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  require(BCryptGenRandom(nullptr, bytesOf(bytes), static_cast<ULONG>(count),
                          BCRYPT_USE_SYSTEM_PREFERRED_RNG));
  return bytes;
}

} // namespace quorvex
