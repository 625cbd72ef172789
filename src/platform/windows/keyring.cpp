// The keychain is the Credential Manager. It answers at once and never prompts, so there is no wait
// for a context to end.
#include "platform/keyring.h"

#include "base/text.h"
#include "platform/windows/handle.h"
#include "platform/windows/wide.h"

#include <wincred.h>

#include <memory>

namespace quorvex {
namespace {

// Windows refuses more with an error that does not say why.
constexpr std::size_t maxSecretSize = 2560;

std::wstring targetOf(const Keyring::Item& item) {
  return toWide(format("{}:{}", item.service, item.user));
}

class CredentialManager final : public Keyring {
public:
  Expected<std::string> get(const Context& /*ctx*/, const Item& item) override {
    const std::wstring target = targetOf(item);
    CREDENTIALW* found = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found))
      return fail(lastError());
    const std::unique_ptr<CREDENTIALW, decltype(&CredFree)> credential(found, CredFree);
    return std::string(credential->CredentialBlob,
                       credential->CredentialBlob + credential->CredentialBlobSize);
  }

  Expected<> set(const Context& /*ctx*/, const Item& item, const std::string& secret) override {
    if (secret.size() > maxSecretSize)
      return fail(Error{format("keyring: the secret is longer than {} bytes", maxSecretSize)});
    std::wstring target = targetOf(item);
    std::wstring user = toWide(item.user);
    std::vector<BYTE> blob(secret.begin(), secret.end());
    CREDENTIALW credential{.Type = CRED_TYPE_GENERIC,
                           .TargetName = target.data(),
                           .CredentialBlobSize = static_cast<DWORD>(blob.size()),
                           .CredentialBlob = blob.data(),
                           .Persist = CRED_PERSIST_LOCAL_MACHINE,
                           .UserName = user.data()};
    if (!CredWriteW(&credential, 0))
      return fail(lastError());
    return {};
  }

  Expected<> remove(const Context& /*ctx*/, const Item& item) override {
    const std::wstring target = targetOf(item);
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0))
      return fail(lastError());
    return {};
  }

private:
  static Error lastError() {
    return GetLastError() == ERROR_NOT_FOUND ? notFound() : Error{systemError("keyring").text};
  }
};

} // namespace

std::unique_ptr<Keyring> osKeyring(UnlockPrompt /*prompt*/) {
  return std::make_unique<CredentialManager>();
}

} // namespace quorvex
