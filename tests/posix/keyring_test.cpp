// Needs a D-Bus session and GNOME Keyring.
#include "posix/program.h"

namespace quorvex::test {
namespace {

class SecretService : public Program {
protected:
  // Runs the steps on a desktop that can show prompts, and whose keyring is open. Gives their
  // output.
  std::string onDesktop(const std::string& steps, Attach attach = Attach::pipes) {
    // The steps are appended to these helpers and run as one script, so they can call them by
    // name. The daemon is unlocked with a password from its standard input, and the loop waits
    // until it owns its bus name, as the steps would otherwise race its start.
    project.write("steps", R"sh(
      bus() { dbus-send --session --print-reply "$@" >&2; }
      running() { bus --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner string:$1; }
      prompted() { running org.gnome.keyring.SystemPrompter; }
      # With lockWhileSigningIn, until the desktop asks to unlock the keyring.
      lockAndAwaitPrompt() {
        until [ -e waiting ]; do sleep 0.1; done; lock; touch locked
        until prompted; do sleep 0.1; done
      }
      lock() {
        bus --dest=org.freedesktop.secrets /org/freedesktop/secrets \
          org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login
      }
      code() { timeout 20 quorvex $1 --json --credential-store keychain | grep -o '"code":"[^"]*"'; }
      printf secret | gnome-keyring-daemon --foreground --unlock --components=secrets >&2 &
      trap "kill $!" EXIT
      until running org.freedesktop.secrets; do sleep 0.1; done
      )sh" + steps);
    // Xvfb picks a free display and writes its number to the fifo once it is ready, so head both
    // waits for it and learns the number. Standard error goes to the log: a step whose errors
    // matter to the test has to add 2>&1.
    start(R"(
      mkfifo display; Xvfb -displayfd 3 3>display >log 2>&1 &
      DISPLAY=:$(head -n 1 display) XDG_RUNTIME_DIR=$HOME NO_AT_BRIDGE=1 GIO_USE_VFS=local \
        dbus-run-session sh steps 2>>log
      kill $!; wait)",
          attach);
    return finish().out;
  }

  // The keyring is locked while the sign-in waits for its approval.
  void lockWhileSigningIn() {
    service.on("POST /control/v1/device/code",
               ok(R"({"device_code":"d","user_code":"u","verification_uri":"https://h",)"
                  R"("expires_in":60})"));
    // The first poll creates waiting and is told to wait. The script then locks the keyring and
    // creates locked, so a later poll is approved, and the token arrives when it can't be stored
    // without a prompt.
    service.on("POST /control/v1/device/token", [&](const Request&) {
      project.write("waiting", "");
      return project.read("locked") ? ok(R"({"refresh_token":"r","account_id":"a"})")
                                    : problem(400, "authorization_pending");
    });
  }
};

TEST_F(SecretService, HoldsTheSignInUntilLogoutAndIsUnusableWhenLocked) {
  // The last step would add a line if a prompter had appeared. The expected text ends before it,
  // so a locked keyring must be reported without a prompt here.
  EXPECT_EQ(onDesktop(R"(
    for command in login whoami logout whoami; do code $command; done
    lock
    code whoami
    APPDATA= timeout 20 quorvex-toolserver 2>&1
    prompted && echo prompted)"),
            R"("code":"logged_in"
"code":"signed_in"
"code":"logged_out"
"code":"authorization-required"
"code":"credential-store-unavailable"
quorvex-toolserver: set QUORVEX_KEY to a test API key, or run quorvex login
)") << *project.read("log");
}

TEST_F(SecretService, PromptsAtATerminalUntilCtrlCAndThenRevokesWhatItCouldNotSave) {
  lockWhileSigningIn();
  // The inner shell writes its process ID and then becomes quorvex by exec, so the interrupt
  // reaches quorvex itself. With --foreground, timeout leaves it in the terminal's foreground
  // group, where it can read the keys.
  EXPECT_THAT(onDesktop(R"(
    (lockAndAwaitPrompt; kill -INT $(cat pid)) &
    timeout --foreground -s KILL 25 sh -c 'echo $$ >pid; exec quorvex login --credential-store keychain' 2>&1)",
                        Attach::terminal),
              HasSubstr("The OS keychain can't be used."));
  // The sign-in was approved before the save failed, so the token exists and has to be revoked,
  // once.
  EXPECT_THAT(service.requests("POST /control/v1/cli/revoke"), SizeIs(1));
}

TEST_F(SecretService, PromptsForHalfAMinuteAtMost) {
  lockWhileSigningIn();
  const std::string out = onDesktop(R"sh(
    (lockAndAwaitPrompt; date +%s >shown) &
    timeout --foreground -s KILL 75 quorvex login --credential-store keychain 2>&1
    echo "after $(( $(date +%s) - $(cat shown) ))")sh",
                                    Attach::terminal);
  ASSERT_THAT(out, HasSubstr("The OS keychain can't be used."));
  // Skips the six characters of "after ". The number ends at the line break, where stoi stops.
  const int waited = std::stoi(out.substr(out.rfind("after ") + 6));
  // The bounds are wide around 30 seconds, for a slow machine and the time between the prompt and
  // its detection.
  EXPECT_GE(waited, 20);
  EXPECT_LE(waited, 60);
  EXPECT_THAT(service.requests("POST /control/v1/cli/revoke"), SizeIs(1));
}

TEST_F(SecretService, GivesWayToTheFileWhenTheBusIsSilent) {
  // Something accepts the address but never replies, so only a time limit of quorvex's own can
  // lead on to the file that the constructor wrote.
  variables["DBUS_SESSION_BUS_ADDRESS"] = format("tcp:host=127.0.0.1,port={}", silentPort());
  EXPECT_EQ(shell("quorvex whoami --json").result()["credential_store"], "file");
}

} // namespace
} // namespace quorvex::test
