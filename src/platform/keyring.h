// The operating system's credential store.
#pragma once

#include "base/context.h"

#include <memory>
#include <string>

namespace quorvex {

// A missing item is Error::Kind::notFound; nothing else is.
class Keyring {
public:
  struct Item {
    std::string service;
    std::string user;
  };

  virtual ~Keyring() = default;

  virtual Expected<std::string> get(const Context& ctx, const Item& item) = 0;
  // In these two the context ends only a wait for the user, never the change itself.
  virtual Expected<> set(const Context& ctx, const Item& item, const std::string& secret) = 0;
  virtual Expected<> remove(const Context& ctx, const Item& item) = 0;

protected:
  static Error notFound() { return {"keyring: item not found", Error::Kind::notFound}; }
};

// How often the desktop may ask the user to unlock the keyring. One that stays locked is a failure.
enum class UnlockPrompt { never, once };

// Costs nothing until it is used.
std::unique_ptr<Keyring> osKeyring(UnlockPrompt prompt);

} // namespace quorvex
