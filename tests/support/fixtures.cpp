/*
 * Implements the temporary directories, environment, keyring and scripted answers that the tests
 * share. Paths are UTF-8 strings with "/" separators and become native paths just where
 * std::filesystem needs them. The keyring and the variables keep their state in members that a
 * test may change between runs. cancelledAt() ties a route to a context, so that the arrival of a
 * request cancels the code that sent it.
 */
#include "support/fixtures.h"

#include "platform/files.h"
#include "platform/path.h"

#include <filesystem>
#include <random>

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

// Through char8_t, which means UTF-8 on every platform.
fs::path nativePath(const std::string& path) {
  return std::u8string(path.begin(), path.end());
}

// The generic form has "/" on Windows too, so tests can compare paths with the same text on every
// platform.
std::string utf8(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return {text.begin(), text.end()};
}

} // namespace

std::string builtProgram(std::string_view path) {
  return joinPath(workingDirectory().value(), path);
}

// Resolves symbolic links in the system's temporary directory, so that path() equals what a
// program sees as its resolved directory. The random name keeps tests that run in parallel apart.
TempDir::TempDir() {
  std::random_device random;
  path_ = joinPath(utf8(fs::canonical(fs::temp_directory_path())),
                   format("quorvex-test-{:x}{:x}", random(), random()));
  fs::create_directory(nativePath(path_));
}

// Ignores failures, since a destructor must not throw. A file still open on Windows may leave the
// directory behind.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(nativePath(path_), ignored);
}

std::string TempDir::operator/(std::string_view name) const {
  return joinPath(path_, name);
}

// A failure is reported as a failed expectation but does not stop the test, and the path is
// returned all the same.
std::string TempDir::write(std::string_view name, std::string_view content) const {
  std::string file = *this / name;
  EXPECT_TRUE(makeDirectories(parentPath(file), 0755));
  EXPECT_TRUE(replaceFile(file, content, {.temporaryPrefix = "new-", .permissions = 0644}));
  return file;
}

std::optional<std::string> TempDir::read(std::string_view name) const {
  auto content = readFile(*this / name);
  return content ? std::optional(std::move(*content)) : std::nullopt;
}

Strings TempDir::files() const {
  Strings names;
  for (const auto& entry : fs::recursive_directory_iterator(nativePath(path_)))
    if (!entry.is_directory())
      names.push_back(utf8(entry.path().lexically_relative(nativePath(path_))));
  // The order of directory iteration is unspecified, and tests compare the names in order.
  std::ranges::sort(names);
  return names;
}

// The function holds a pointer to this object, which must outlive it. An unset variable gives "",
// just like an empty one.
Getenv Variables::lookup() const {
  return [this](std::string_view name) {
    const auto variable = find(name);
    return variable == end() ? "" : variable->second;
  };
}

// A locked keyring fails before the secret is looked at, so callers can tell it from one that has
// no secret.
Expected<std::string> FakeKeyring::get(const Context& /*ctx*/, const Item& /*item*/) {
  if (locked)
    return fail(Error{"locked"});
  if (!secret)
    return fail(notFound());
  return *secret;
}

// readOnly refuses the change and keeps the old secret, while get() still succeeds.
Expected<> FakeKeyring::set(const Context& /*ctx*/, const Item& /*item*/,
                            const std::string& value) {
  if (locked || readOnly)
    return fail(Error{"locked"});
  secret = value;
  return {};
}

// Goes through get() and set() so that it fails as they do: not found without a secret, "locked"
// when locked or read-only. In those cases the secret stays as it was.
Expected<> FakeKeyring::remove(const Context& ctx, const Item& item) {
  TRY(get(ctx, item));
  TRY(set(ctx, item, ""));
  secret.reset();
  return {};
}

// The expiry lies far in the future, so that the token does not run out during a test.
SignIn scriptSignIn(StandIn& service) {
  service.on("POST /control/v1/cli/tokens",
             ok(R"({"token":"token-1","expires_at":"2999-01-01T00:00:00Z","account_id":"acc_1",)"
                R"("region":"us","api_base":")" +
                service.url() + "/\"}"));
  return {.controlBase = service.url() + "/control/v1",
          .refreshToken = "refresh-1",
          .accountId = "acc_1"};
}

// Doubled braces stand for single ones, and {0} is used twice: the code "not-found" ends the type
// and is also the value of "code".
Answer problem(int status, std::string_view code) {
  return {.status = status,
          .body = format(R"({{"type":"https://quorvex.example/errors/{0}","title":"Refused",)"
                         R"("status":{1},"code":"{0}"}})",
                         code, status)};
}

// The handler's copy of the source shares its stop state with the returned context. As the request
// then stays without an answer, cancellation is what ends the wait for it.
Context cancelledAt(StandIn& service, const std::string& route) {
  std::stop_source source;
  service.on(route, [source](const Request&) mutable {
    source.request_stop();
    return neverAnswered;
  });
  return Context(source.get_token());
}

} // namespace quorvex::test
