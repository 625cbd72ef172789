#include "platform/crypto.h"

#include <windows.h>

#include <bcrypt.h>

#include <memory>
#include <stdexcept>

namespace quorvex {
namespace {

// These functions fail only on a broken system, and nothing may go on with a made-up result.
void require(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status))
    throw std::runtime_error("the system's cryptography failed");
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

} // namespace quorvex
