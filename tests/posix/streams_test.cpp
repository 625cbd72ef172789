// Needs a POSIX shell, descriptors and signals.
#include "posix/program.h"
#include "support/listen_fixture.h"

#include <sys/resource.h>
#include <unistd.h>

namespace quorvex::test {
namespace {

using namespace std::chrono_literals;
using Streams = Program;

TEST_F(Streams, ALostSecretIsAFailureButOtherLostOutputIsNot) {
  service.on("POST /internal/v1/api-keys", ok(Json{{"id", keyId}, {"key", liveKey}}.dump()));
  // /dev/full fails each write for lack of space, and >&- starts quorvex with no standard output
  // at all. The message still arrives, through standard error.
  for (const char* lost : {">/dev/full", "--json >&-"}) {
    const Outcome outcome = shell(format("quorvex api-keys create --yes --show-secret {}", lost));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.out, HasSubstr("The value could not be written to standard output.\n\n"
                                       "Next steps:\n  • Roll it once more"));
  }
  EXPECT_EQ(shell("quorvex whoami --json >/dev/full").status, 0);
}

TEST_F(Streams, AClosedPipeEndsTheChildButNotUs) {
  // Once head has its byte and leaves, yes dies of SIGPIPE, signal 13, and 128 + 13 is 141.
  EXPECT_THAT(shell("quorvex run -- yes | head -c 1 >/dev/null").out, EndsWith("Exit code  141\n"));
}

TEST_F(Streams, AChildGetsWhatOurCallerGaveUsAndNothingOfOurs) {
  // Descriptor 3 is the directory that ls itself opens to list it, and 7 is the one the caller
  // passed on.
  EXPECT_EQ(shell("quorvex run -- ls /proc/self/fd 7</dev/null 2>/dev/null").out,
            "0\n1\n2\n3\n7\n");
  // The masks of the blocked and of the ignored ones, without the C library's own.
  const auto signals = [&](std::string_view given) {
    // The last seven hexadecimal digits cover signals 1 to 28. The doubled braces are for
    // format(), which makes {7} of them.
    return shell(format("env {} quorvex run -- sed -nE 's/Sig(Blk|Ign):.*(.{{7}})/\\2/p' "
                        "/proc/self/status 2>/dev/null",
                        given))
        .out;
  };
  EXPECT_EQ(signals(""), "0000000\n0000000\n");
  // Signal n is bit n - 1. USR1 is 10, which gives 0x200. HUP, PIPE and CHLD are 1, 13 and 17,
  // which give 0x1 + 0x1000 + 0x10000 = 0x11001.
  EXPECT_EQ(signals("--block-signal=USR1 --ignore-signal=HUP,PIPE,CHLD"), "0000200\n0011001\n");
  EXPECT_EQ(shell("QUORVEX_KEY=old quorvex run -- env 2>/dev/null | grep QUORVEX_KEY").out,
            "QUORVEX_KEY=<concealed by quorvex>\n");
}

// libcurl leaves its sockets inheritable, and one may lie above every descriptor that we keep.
TEST(Spawn, GivesAChildNoDescriptorThatWeOpened) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The highest number the limit allows, such as 1023 for 1024. The cap is needed because an
  // unlimited value would not fit an int.
  const int highest = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 16)) - 1;
  const Descriptor ours(dup2(STDERR_FILENO, highest)); // inheritable
  StringWriter listing;
  ASSERT_EQ(runProcess({}, {.words = {"ls", "/proc/self/fd"}, .output = &listing}), 0);
  // Compares whole lines, so that a longer number containing this one is no match.
  EXPECT_THAT(split(listing.text(), '\n'), Not(Contains(std::to_string(ours.get()))));
}

TEST_F(Streams, AProgramIsNeverTakenFromTheCurrentDirectoryUnasked) {
  // 127 is the shell's own code for a command not found. The copy stays in the project for the
  // second run, which names it by path.
  EXPECT_EQ(shell("cp /bin/true mine; PATH=.:$PATH quorvex run -- mine").status, 127);
  EXPECT_EQ(shell("quorvex run -- ./mine").status, 0);
}

TEST_F(Streams, AnEndlessFileIsReadOnlyToItsLimit) {
  // The file never ends, so reading it whole before checking its size would not return.
  EXPECT_EQ(shell("quorvex envelopes create --json --body /dev/zero").message(),
            "The --body is over 1536000 bytes.");
}

TEST_F(Streams, DeliveriesWaitForADescriptorRatherThanFail) {
  const std::string listener = "/internal/v1/cli-listeners/" + listenerId;
  // Set by the service's thread when the tunnel opens. It can be set only once, so the test allows
  // for a single connection.
  std::promise<std::shared_ptr<Socket>> opened;
  service.on("POST /internal/v1/cli-listeners", registered);
  service.on("GET " + listener + "/tunnel",
             {.onSocket = [&](const auto& socket) { opened.set_value(socket); }});
  service.on("POST " + listener + "/start", ok());
  service.on("POST /handler", ok());
  // 48 descriptors can't serve 300 deliveries at once, as each is forwarded over a connection of
  // its own or waits for one. There is no finish() here: the destructor kills the listener.
  start(format("ulimit -n 48; exec quorvex listen --forward-to {}/handler 2>log", service.url()));
  const auto tunnel = opened.get_future().get();
  for (int i = 0; i < 300; ++i)
    tunnel->send(R"({"type":"delivery","id":"1"})");
  for (int i = 0; i < 300; ++i)
    ASSERT_THAT(tunnel->receive().value(), HasSubstr("status_code"));
}

TEST_F(Streams, NeitherAStubbornChildNorItsOffspringHoldsUsForLong) {
  CancelOnOutput output;
  // The loop outlives the child, and writes for as long as anyone reads.
  const std::string script = "trap '' INT; while echo .; do sleep 0.1; done & exec sleep 1000";
  EXPECT_EQ(runProcess(output.context(), {.words = {"sh", "-c", script},
                                          .output = &output,
                                          .onCancel = Process::OnCancel::interrupt,
                                          .grace = 100ms}),
            128 + 9);
}

} // namespace
} // namespace quorvex::test
