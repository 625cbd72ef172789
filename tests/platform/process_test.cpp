/*
 * Checks that running a child neither deadlocks on full pipes nor outlasts a cancellation.
 */
#include "platform/process.h"
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

TEST(Process, SurvivesAChildThatFillsItsPipeAndNeverReads) {
  StringWriter errors;
  // The child writes a megabyte of errors while a megabyte of input waits unread, so neither
  // transfer may hold up the other.
  EXPECT_EQ(runProcess({}, {.words = {childProgram, "flood", "1000000", "exit", "7"},
                            .input = std::string(1'000'000, 'x'),
                            .errors = &errors}),
            7);
  EXPECT_EQ(errors.text().size(), 1'000'000U);
}

TEST(Process, IsKilledOnCancellation) {
  CancelOnOutput output;
  const auto status =
      runProcess(output.context(),
                 {.words = {childProgram, "out", "x", "sleep", "1000000"}, .output = &output});
  EXPECT_NE(status.value(), 0);
}

} // namespace
} // namespace quorvex::test
