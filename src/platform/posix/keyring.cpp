// The keychain is the Secret Service, reached through libsecret. The library is loaded on first
// use: the programs must start where it is not installed, and loading it takes milliseconds.
#include "platform/keyring.h"

#include "base/abandonable.h"
#include "platform/files.h"
#include "platform/system.h"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <memory>

// A function of libsecret or of the GLib beneath it, with the type that its header declares.
#define LOADED(function) reinterpret_cast<decltype(&(function))>(dlsym(library(), #function))

#ifdef __SANITIZE_THREAD__
// GLib is not built for ThreadSanitizer, which therefore cannot see how its threads keep in step.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libglib-2.0.so\nrace:libgio-2.0.so\nrace:libsecret-1.so\n";
}
#endif

namespace quorvex {
namespace {

// How long the service may take to answer, and how long the user may take to unlock.
constexpr Duration answerLimit = std::chrono::seconds(4);
constexpr Duration promptLimit = std::chrono::seconds(30);

void* library() {
  static void* const handle = dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_LOCAL);
  return handle;
}

// Without a bus that is already there, GLib would launch one.
bool hasSessionBus() {
  if (const std::string address = getEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
      !address.empty())
    return !address.contains("autolaunch:");
  const std::string runtime = getEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.empty() && fileInfo(runtime + "/bus");
}

// Calls a libsecret function whose last two parameters are a cancellable and an error.
template <class T, class... Parameters, class... Arguments>
Expected<T> checked(T (*function)(Parameters...), Arguments... arguments) {
  GError* error = nullptr;
  const T value = function(arguments..., nullptr, &error);
  if (!error)
    return value;
  Error failure{error->message};
  LOADED(g_error_free)(error);
  return fail(std::move(failure));
}

template <class T>
std::shared_ptr<T> own(T* object) {
  return object ? std::shared_ptr<T>(object, LOADED(g_object_unref)) : nullptr;
}

using Collection = std::shared_ptr<SecretCollection>;

Expected<Collection> defaultCollection() {
  SecretService* connected =
      TRY(checked(LOADED(secret_service_get_sync), SECRET_SERVICE_OPEN_SESSION));
  const auto service = own(connected);
  SecretCollection* collection =
      TRY(checked(LOADED(secret_collection_for_alias_sync), service.get(),
                  SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE));
  if (!collection)
    return fail(Error{"keyring: there is no default keyring"});
  return own(collection);
}

Error locked() {
  return {"keyring: the keyring is locked"};
}

// Has the desktop ask for the password. When we stop waiting, the prompt is left to the user:
// GNOME Keyring crashes when one is withdrawn.
Expected<> unlock(const Collection& collection) {
  GList objects{.data = collection.get()};
  const int unlocked = LOADED(secret_service_unlock_sync)(
      LOADED(secret_collection_get_service)(collection.get()), &objects, nullptr, nullptr, nullptr);
  return unlocked > 0 ? Expected<>() : fail(locked());
}

// Runs `call` with the schema and the attributes of the item.
template <class Call>
auto withAttributes(const Context& ctx, const Keyring::Item& item, const Call& call) {
  return abandonable(ctx.withTimeout(answerLimit), [item, call] {
    static const SecretSchema schema{"org.freedesktop.Secret.Generic",
                                     SECRET_SCHEMA_DONT_MATCH_NAME,
                                     {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"username", SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    const std::shared_ptr<GHashTable> attributes(
        LOADED(secret_attributes_build)(&schema, "service", item.service.c_str(), "username",
                                        item.user.c_str(), nullptr),
        LOADED(g_hash_table_unref));
    return call(&schema, attributes.get());
  });
}

class SecretServiceKeyring final : public Keyring {
public:
  explicit SecretServiceKeyring(UnlockPrompt prompt) : prompt_(prompt) {}

  Expected<std::string> get(const Context& ctx, const Item& item) override {
    TRY(open(ctx, ctx));
    return withAttributes(ctx, item, [](auto* schema, auto* attributes) -> Expected<std::string> {
      // A search, because a lookup would prompt for an item that lies in another, locked keyring.
      GList* found = TRY(checked(LOADED(secret_service_search_sync), nullptr, schema, attributes,
                                 SECRET_SEARCH_LOAD_SECRETS));
      if (!found)
        return fail(notFound());
      const auto first = own(static_cast<SecretItem*>(found->data));
      LOADED(g_list_free)(found);
      SecretValue* value = LOADED(secret_item_get_secret)(first.get());
      if (!value)
        return fail(locked());
      gsize size = 0;
      const char* bytes = LOADED(secret_value_get)(value, &size);
      std::string secret(bytes, size);
      LOADED(secret_value_unref)(value);
      return secret;
    });
  }

  Expected<> set(const Context& ctx, const Item& item, const std::string& secret) override {
    TRY(open({}, ctx));
    const std::string label = format("{} {}", item.service, item.user);
    return withAttributes({}, item, [=](auto* schema, auto* attributes) -> Expected<> {
      if (!TRY(checked(LOADED(secret_password_storev_sync), schema, attributes,
                       SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str())))
        return fail(Error{"keyring: the item was not stored"});
      return {};
    });
  }

  Expected<> remove(const Context& ctx, const Item& item) override {
    TRY(open({}, ctx));
    return withAttributes({}, item, [](auto* schema, auto* attributes) -> Expected<> {
      if (!TRY(checked(LOADED(secret_password_clearv_sync), schema, attributes)))
        return fail(notFound());
      return {};
    });
  }

private:
  // Comes before all else, since libsecret would prompt for a locked keyring by itself. One context
  // ends the wait for the service, and one that for the user.
  Expected<> open(const Context& forService, const Context& forUser) {
    if (!hasSessionBus())
      return fail(Error{"keyring: there is no session bus"});
    if (!library())
      return fail(Error{"keyring: libsecret is not installed"});
    const Collection collection =
        TRY(abandonable(forService.withTimeout(answerLimit), defaultCollection));
    if (!LOADED(secret_collection_get_locked)(collection.get()))
      return {};
    if (std::exchange(prompt_, UnlockPrompt::never) == UnlockPrompt::never)
      return fail(locked());
    TRY(forUser.check());
    return abandonable(forUser.withTimeout(promptLimit),
                       [collection] { return unlock(collection); });
  }

  UnlockPrompt prompt_;
};

} // namespace

std::unique_ptr<Keyring> osKeyring(UnlockPrompt prompt) {
  return std::make_unique<SecretServiceKeyring>(prompt);
}

} // namespace quorvex
