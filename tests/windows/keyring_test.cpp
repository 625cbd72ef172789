/*
 * Stores, reads, replaces and removes one secret in the system's real credential store, and checks
 * that a missing entry and an oversized secret each give their own error.
 */
#include "platform/path.h"
#include "support/fixtures.h"

namespace quorvex::test {
namespace {

TEST(CredentialManager, KeepsASecretWithinItsLimitAndTellsAMissingOneApart) {
  const auto keyring = osKeyring(UnlockPrompt::never);
  // A name of this run's own, so that no real sign-in is touched.
  const Keyring::Item item{.service = baseName(TempDir().path()), .user = "sign-in"};
  EXPECT_TRUE(keyring->get({}, item).error().is(Error::Kind::notFound));

  // The mark takes three bytes in UTF-8, so this makes exactly 2560; the limit counts bytes, not
  // characters.
  const std::string longest = "✔" + std::string(2557, 'x');
  EXPECT_TRUE(keyring->set({}, item, "first"));
  EXPECT_TRUE(keyring->set({}, item, longest));
  EXPECT_THAT(keyring->set({}, item, longest + 'x').error().text, HasSubstr("2560 bytes"));
  EXPECT_EQ(keyring->get({}, item), longest);

  EXPECT_TRUE(keyring->remove({}, item));
  EXPECT_TRUE(keyring->remove({}, item).error().is(Error::Kind::notFound));
}

} // namespace
} // namespace quorvex::test
