// Needs a Unix terminal and signals.
#include "posix/program.h"

#include <csignal>

namespace quorvex::test {
namespace {

using Terminal = Program;

// The terminal turns this byte into SIGINT for its foreground group.
constexpr std::string_view ctrlC = "\x03";

TEST_F(Terminal, CtrlCAtAPromptIsNo) {
  start("exec quorvex envelopes delete e", Attach::terminal);
  // Without this wait the key could arrive before the prompt, and the test would show only that an
  // interrupt ends the start-up.
  awaitOutput("[y/N] ");
  press(ctrlC);
  EXPECT_THAT(finish().out, HasSubstr("(confirmation-declined)"));

  start("exec quorvex agent setup --skills --agent zed", Attach::terminal);
  awaitOutput("[Y/n] ");
  press(ctrlC);
  EXPECT_EQ(finish().status, 2);
  EXPECT_THAT(project.files(), IsEmpty());
}

TEST_F(Terminal, AnswersMayBeTypedAhead) {
  start("exec quorvex agent setup", Attach::terminal);
  // The terminal keeps these lines until they are read, so a prompt that discarded earlier input
  // would wait forever.
  press("n\ny\n2\ny\n");
  EXPECT_EQ(finish().status, 0);
  EXPECT_THAT(project.files(), ElementsAre(".cursor/mcp.json"));
}

TEST_F(Terminal, ASignalEndsARequest) {
  service.on("GET /v1/events", neverAnswered);
  start("exec quorvex events list --json");
  // The signal must find the request under way, not a program that is still starting.
  service.await("GET /v1/events");
  signalProgram(SIGTERM);
  EXPECT_EQ(finish().message(), "The command was stopped.");
}

TEST_F(Terminal, TheChildOfRunSeesOneInterruptWhoeverWasSignalled) {
  // After the first interrupt the script stays a moment for a second one.
  project.write("count", "n=0; trap 'n=$((n+1))' INT; echo ready\n"
                         "while [ $n = 0 ]; do sleep 0.05; done; sleep 0.3; sleep 0.1; exit $n");
  // The first two reach a whole group, the last two quorvex alone. SIGTERM has to reach the script
  // as an interrupt too, since it has no trap for SIGTERM and would die of it.
  const std::vector<std::function<void()>> interrupts{
      [&] { press(ctrlC); }, [&] { signalGroup(SIGINT); }, [&] { signalProgram(SIGINT); },
      [&] { signalProgram(SIGTERM); }};
  for (const auto& interrupt : interrupts) {
    start("exec quorvex run -- sh count", Attach::terminal);
    awaitOutput("ready");
    interrupt();
    // The script exits with the number of interrupts it counted: 0 can't occur, as it loops until
    // the first, and 2 would mean that one was delivered twice.
    EXPECT_EQ(finish().status, 1);
  }
}

TEST_F(Terminal, TheChildOfRunOutlivesAnIgnoredHangupAndCanStillBeStopped) {
  // A script's background job also ignores interrupts.
  const std::map<std::string, int> stoppedBy{{"HUP", SIGINT}, {"HUP INT", SIGTERM}};
  for (const auto& [ignored, signal] : stoppedBy) {
    start(format("trap '' {}; exec quorvex run -- sh -c 'echo ready; exec sleep 100'", ignored));
    awaitOutput("ready");
    // Had the hangup ended the child, the status would be 129.
    signalGroup(SIGHUP);
    signalProgram(SIGTERM);
    EXPECT_EQ(finish().status, 128 + signal);
  }
}

} // namespace
} // namespace quorvex::test
