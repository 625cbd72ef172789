#include "platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>

namespace quorvex {
namespace {

unsigned char* bytesOf(std::string& buffer) {
  return reinterpret_cast<unsigned char*>(buffer.data());
}

// OpenSSL fails here only when it is broken, and then no value is safe to go on with.
void require(int status) {
  if (status != 1)
    std::abort();
}

std::string digest(std::string_view bytes, const EVP_MD* algorithm) {
  std::string value(static_cast<std::size_t>(EVP_MD_get_size(algorithm)), '\0');
  require(EVP_Digest(bytes.data(), bytes.size(), bytesOf(value), nullptr, algorithm, nullptr));
  return value;
}

} // namespace

std::string sha256(std::string_view bytes) {
  return digest(bytes, EVP_sha256());
}

std::string sha1(std::string_view bytes) {
  return digest(bytes, EVP_sha1());
}

std::string randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  require(RAND_bytes(bytesOf(bytes), static_cast<int>(count)));
  return bytes;
}

} // namespace quorvex
