// Small stand-ins for the outside world, and GoogleTest with the matchers that most tests use.
#pragma once

#include "account/sign_in.h"
#include "base/stream.h"
#include "platform/keyring.h"
#include "platform/system.h"
#include "support/stand_in.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace quorvex::test {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

inline const std::string testKey = "key_test_usTESTtestTESTtestTESTtestTEST0001";
inline const std::string liveKey = "key_live_usLIVEliveLIVEliveLIVEliveLIVE0001";

// The whole path of a program, which the build names without a drive when it is a cross-build.
std::string builtProgram(std::string_view path);

// A new directory that is removed with all in it. Names are relative to it, with "/" separators.
class TempDir {
public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const;

  // Creates the missing directories, and gives the file's whole path.
  std::string write(std::string_view name, std::string_view content) const;
  // Absent when the file cannot be read.
  std::optional<std::string> read(std::string_view name) const;
  // Everything in it but directories, sorted.
  Strings files() const;

private:
  std::string path_;
};

struct Variables : std::map<std::string, std::string, std::less<>> {
  using map::map;

  // Sees later changes too.
  Getenv lookup() const;
};

// Holds one secret in memory.
class FakeKeyring final : public Keyring {
public:
  std::optional<std::string> secret;
  bool locked = false;
  bool readOnly = false;

  Expected<std::string> get(const Context& ctx, const Item& item) override;
  Expected<> set(const Context& ctx, const Item& item, const std::string& value) override;
  Expected<> remove(const Context& ctx, const Item& item) override;
};

// Cancels its context, as by Ctrl+C, when something is written to it.
class CancelOnOutput final : public Writer {
public:
  Context context() const { return Context(source_.get_token()); }

  Expected<> write(std::string_view /*bytes*/) override {
    source_.request_stop();
    return {};
  }

private:
  std::stop_source source_;
};

// Scripts the token exchange at `service`, and gives a sign-in for it. The token is "token-1".
SignIn scriptSignIn(StandIn& service);

// An answer with a problem document.
Answer problem(int status, std::string_view code);

// A context that is cancelled, as by Ctrl+C, when a request for the route arrives. That request
// is never answered.
Context cancelledAt(StandIn& service, const std::string& route);

} // namespace quorvex::test
