// Needs Git.
#include "posix/program.h"

namespace quorvex::test {
namespace {

class Git : public Program {
protected:
  Git() { shell("git init"); }
};

TEST_F(Git, LearnsToIgnoreTheEnvFileOnce) {
  // The last line lacks its CRLF, which must be completed before the pattern is added, with the
  // same line ending.
  project.write(".gitignore", "a\r\nb");
  EXPECT_THAT(shell("quorvex init --env-path '#a [b]!'").out,
              StartsWith("› Added #a [b]! to .gitignore\n"));
  shell("quorvex init --env-path '#a [b]!'");
  EXPECT_EQ(project.read(".gitignore"), "a\r\nb\r\n/\\#a\\ \\[b\\]\\!\r\n");
  EXPECT_EQ(shell("git status --short").out, "?? .gitignore\n");
}

TEST_F(Git, MustNotBeAbleToSeeTheKey) {
  // An ignore pattern has no effect on a file that is already in the index.
  EXPECT_THAT(shell("touch 'a b'; git add .; quorvex init --json --env-path 'a b'").nextActions(),
              ElementsAre(HasSubstr("(git rm --cached 'a b')")));
  // A .gitignore deeper down outranks the one at the root.
  project.write("sub/.gitignore", "!.env\n");
  EXPECT_EQ(shell("quorvex init --json --env-path sub/.env").code(), "env-not-ignored");
  EXPECT_EQ(shell("ln -sf ~/elsewhere .gitignore; quorvex init --json").code(),
            "ignore-file-invalid");
  // No key may be requested before these checks have passed.
  EXPECT_THAT(service.requests(), IsEmpty());
}

} // namespace
} // namespace quorvex::test
