// The two places that can hold the sign-in: the OS keychain and a private file.
#pragma once

#include "account/sign_in.h"
#include "platform/keyring.h"
#include "platform/system.h"

#include <memory>

namespace quorvex {

// A store keeps nothing itself: every operation goes to the keychain or the disk again. It never
// reports a failure as an absent sign-in.
class CredStore {
public:
  virtual ~CredStore() = default;

  virtual std::string_view name() const = 0; // "keychain" or "file"
  virtual bool usable(const Context& ctx) const = 0;
  virtual Expected<std::optional<SignIn>> load(const Context& ctx) const = 0;
  // These two finish what the service was already told, so the context ends only a wait for the
  // user to unlock the store. Removing a record that is not there succeeds.
  virtual Expected<> save(const Context& ctx, const SignIn& signIn) const = 0;
  virtual Expected<> remove(const Context& ctx) const = 0;
};

std::unique_ptr<CredStore> keychainStore(Keyring& keyring);
std::unique_ptr<CredStore> fileStore(const Getenv& getenv);

// The keychain when it is usable, unless it is empty while the file holds a sign-in; else the
// file. Null when neither is usable.
std::unique_ptr<CredStore> defaultStore(const Context& ctx, Keyring& keyring, const Getenv& getenv);

} // namespace quorvex
