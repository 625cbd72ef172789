// Needs a D-Bus session and GNOME Keyring.
#include "posix/program.h"

namespace quorvex::test {
namespace {

using SecretService = Program;

TEST_F(SecretService, HoldsTheSignInUntilLogoutAndIsUnusableWhenLocked) {
  project.write("steps", R"(
    bus() { dbus-send --session --print-reply "$@" >&2; }
    code() { quorvex $1 --json --credential-store keychain | grep -o '"code":"[^"]*"'; }
    printf secret | gnome-keyring-daemon --foreground --unlock --components=secrets >&2 &
    until bus --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
      string:org.freedesktop.secrets; do sleep 0.1; done
    for command in login whoami logout whoami; do code $command; done
    bus --dest=org.freedesktop.secrets /org/freedesktop/secrets org.freedesktop.Secret.Service.Lock \
      array:objpath:/org/freedesktop/secrets/collection/login
    code whoami
    kill $!)");
  EXPECT_EQ(shell("XDG_RUNTIME_DIR=$HOME dbus-run-session sh steps 2>log").out,
            R"("code":"logged_in"
"code":"signed_in"
"code":"logged_out"
"code":"authorization-required"
"code":"credential-store-unavailable"
)") << *project.read("log");
}

TEST_F(SecretService, GivesWayToTheFileWhenTheBusIsSilent) {
  variables["DBUS_SESSION_BUS_ADDRESS"] = format("tcp:host=127.0.0.1,port={}", silentPort());
  EXPECT_EQ(shell("quorvex whoami --json").result()["credential_store"], "file");
}

} // namespace
} // namespace quorvex::test
