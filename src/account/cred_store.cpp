/*
 * Keeps the sign-in as encoded text, in the OS keychain or in a file below the configuration
 * directory. Both stores pass their results through `loaded`, `saved` and `removed`, so that a
 * missing record and a real failure look the same whichever store is used. `defaultStore` picks
 * between them by actually loading from the keychain.
 */
#include "account/cred_store.h"

#include "platform/files.h"
#include "platform/path.h"

namespace quorvex {
namespace {

constexpr std::string_view unavailableText = "credential store unavailable";
constexpr std::size_t maxRecordSize = 8 << 20;

Error unavailable(const Error& cause) {
  return {format("{}: {}", unavailableText, cause.text), cause.kind};
}

// Has three results: a sign-in, nothing when the record is missing or does not decode, and an
// error when the store itself failed.
Expected<std::optional<SignIn>> loaded(const Expected<std::string>& text) {
  if (text)
    return decodeSignIn(*text);
  if (text.error().is(Error::Kind::notFound))
    return std::nullopt;
  return fail(unavailable(text.error()));
}

Expected<> saved(const Expected<>& outcome) {
  return outcome ? outcome : fail(unavailable(outcome.error()));
}

// A record that is already gone is what the caller wanted, so it counts as success.
Expected<> removed(const Expected<>& outcome) {
  return !outcome && outcome.error().is(Error::Kind::notFound) ? Expected<>() : saved(outcome);
}

class KeychainStore final : public CredStore {
public:
  explicit KeychainStore(Keyring& keyring) : keyring_(keyring) {}

  std::string_view name() const override { return "keychain"; }
  // An empty keychain is usable; only a failed load makes it unusable.
  bool usable(const Context& ctx) const override { return load(ctx).has_value(); }

  Expected<std::optional<SignIn>> load(const Context& ctx) const override {
    return loaded(keyring_.get(ctx, item_));
  }
  Expected<> save(const Context& ctx, const SignIn& signIn) const override {
    return saved(keyring_.set(ctx, item_, encodeSignIn(signIn)));
  }
  Expected<> remove(const Context& ctx) const override {
    return removed(keyring_.remove(ctx, item_));
  }

private:
  // Not owned: the keyring must outlive the store.
  Keyring& keyring_;
  Keyring::Item item_{.service = "Quorvex CLI", .user = "sign-in"};
};

class FileStore final : public CredStore {
public:
  // The directory is looked up once, so later changes to the environment do not move the file.
  explicit FileStore(const Getenv& getenv) : configDirectory_(configDirectory(getenv)) {}

  std::string_view name() const override { return "file"; }
  bool usable(const Context& /*ctx*/) const override { return file().has_value(); }

  Expected<std::optional<SignIn>> load(const Context& /*ctx*/) const override {
    const std::string path = TRY(file());
    return loaded(readFile(path, maxRecordSize));
  }

  Expected<> save(const Context& /*ctx*/, const SignIn& signIn) const override {
    const std::string path = TRY(file());
    // On the first save the directory may not exist yet. It is made for the owner alone, as is the
    // file.
    TRY(saved(makeDirectories(parentPath(path), 0700)));
    return saved(replaceFile(path, encodeSignIn(signIn),
                             {.temporaryPrefix = "credentials.", .permissions = 0600}));
  }

  Expected<> remove(const Context& /*ctx*/) const override {
    const std::string path = TRY(file());
    return removed(removeFile(path));
  }

private:
  Expected<std::string> file() const {
    if (configDirectory_.empty())
      return fail(Error{std::string(unavailableText)});
    return joinPath(configDirectory_, "quorvex/credentials");
  }

  std::string configDirectory_;
};

} // namespace

std::unique_ptr<CredStore> keychainStore(Keyring& keyring) {
  return std::make_unique<KeychainStore>(keyring);
}

std::unique_ptr<CredStore> fileStore(const Getenv& getenv) {
  return std::make_unique<FileStore>(getenv);
}

std::unique_ptr<CredStore> defaultStore(const Context& ctx, Keyring& keyring,
                                        const Getenv& getenv) {
  auto keychain = keychainStore(keyring);
  auto file = fileStore(getenv);
  const auto inKeychain = keychain->load(ctx);
  if (!inKeychain)
    return file->usable(ctx) ? std::move(file) : nullptr;
  // A file that cannot be read counts as holding no sign-in here, so the keychain is still chosen.
  if (!inKeychain->has_value() && file->load(ctx).value_or(std::nullopt))
    return file;
  return keychain;
}

} // namespace quorvex
