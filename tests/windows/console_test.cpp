/*
 * Each case runs the probe on a console of its own and compares what the probe then writes to its
 * standard output, a pipe back to the test.
 */
#include "windows/probe.h"

namespace quorvex::test {
namespace {

TEST(WindowsConsole, ShowsTheMarksEvenWhenTheirBytesArriveOneByOne) {
  EXPECT_EQ(outputOf({.words = {probe, "console", "show", "✔ ✖ › é"}}), "✔ ✖ › é");
}

TEST(WindowsConsole, GivesWhatIsTypedAsUtf8) {
  // \r stands for the Enter key; the line read back ends in \r\n.
  EXPECT_EQ(outputOf({.words = {probe, "console", "type", "да ✔\r"}}), "да ✔\r\n");
}

TEST(WindowsConsole, CtrlCCtrlBreakAndClosingCancelAPrompt) {
  for (const char* event : {"Ctrl+C", "Ctrl+Break", "close"})
    EXPECT_EQ(outputOf({.words = {probe, "console", "send", event}}), "context canceled") << event;
}

} // namespace
} // namespace quorvex::test
