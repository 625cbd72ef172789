// The operating system's credential store.
#pragma once

#include "base/context.h"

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
  virtual Expected<> set(const Context& ctx, const Item& item, const std::string& secret) = 0;
  virtual Expected<> remove(const Context& ctx, const Item& item) = 0;

protected:
  static Error notFound() { return {"keyring: item not found", Error::Kind::notFound}; }
};

// Costs nothing until it is used.
Keyring& osKeyring();

} // namespace quorvex
