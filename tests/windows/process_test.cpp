/*
 * Checks how child processes are found, started, given arguments and variables, and ended on
 * Windows. Most tests start the probe, directly or through a batch file, and compare what it
 * prints with what was passed in. The tests on killing use another child program that sleeps, and
 * a short grace period where waiting matters. Environment variables and the current directory
 * belong to the whole test process, so tests that change them put them back.
 */
#include "platform/files.h"
#include "platform/path.h"
#include "platform/windows/handle.h"
#include "platform/windows/wide.h"
#include "support/cli_fixture.h"
#include "windows/probe.h"

namespace quorvex::test {
namespace {

using namespace std::chrono_literals;

// Sets a variable of the test process itself, for as long as it lives.
class OwnVariable {
public:
  // The old value is read in the initializer list, before set() overwrites it.
  OwnVariable(std::string_view name, std::string_view value)
      : name_(name), before_(getEnvironmentVariable(name)) {
    set(value);
  }
  ~OwnVariable() { set(before_); }

private:
  void set(std::string_view value) {
    SetEnvironmentVariableW(toWide(name_).c_str(), toWide(value).c_str());
  }

  std::string name_;
  std::string before_;
};

class WindowsProcess : public ::testing::Test {
protected:
  // The probe prints its arguments with line feeds between them.
  static void expectRoundTrip(const std::string& program, const Strings& arguments) {
    // The first argument must not be one of the probe's command words, such as "show", or the
    // probe would act on it instead of printing it.
    Strings words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(outputOf({.words = words}), join(arguments, "\n"));
  }

  // Declared before batchFile, whose initializer writes into it.
  TempDir dir;
  // Passes its arguments on, as npm.cmd does.
  std::string batchFile =
      dir.write("my tools (x86) é/forward.cmd", format("@\"{}\" %*\r\n", probe));
};

// Backslashes act as escapes just before a quote, so once "a b\" is put in quotes its last
// backslash has to be doubled.
TEST_F(WindowsProcess, ArgumentsReachAProgramUnchanged) {
  expectRoundTrip(probe, {"plain", "", "a b", "\t", "✔ 日本 😀", R"(say "a b")", R"(")", R"(a\\b\)",
                          R"(a b\)", R"(\\"\)", "*", "%PATH%", "a&b", "two\nlines"});
}

TEST_F(WindowsProcess, ArgumentsGetThroughABatchFileAndRunNothing) {
  expectRoundTrip(batchFile, {"plain", "", "a b", "é✔", "a=b,c;d", R"(a b\)", "x&echo INJECTED",
                              "x|more", "x>file", "<x", "a^b", "(x)", "!PATH!"});
  // These hold quotes but nothing that cmd.exe would act on outside them; the next test adds an &
  // and expects a refusal.
  expectRoundTrip(batchFile, {R"({"a b":"c\"d"})", R"(5" disk)", "next"});
}

TEST_F(WindowsProcess, ABatchFileIsNotStartedWithWhatCannotBeEscaped) {
  // Windows drops trailing dots and spaces and ignores case, so all three name the same batch
  // file. The last word list spreads the quote and the & over two arguments, because cmd.exe
  // tracks quotes across the whole line.
  for (const std::string& program :
       {batchFile, batchFile + ". .", replaceAll(batchFile, "cmd", "CMD")})
    for (const Strings& words :
         {Strings{program, "a\necho INJECTED"}, Strings{program, "%PATH%"},
          Strings{program, "\"&echo INJECTED"}, Strings{program, "\"", "&echo INJECTED"}})
      EXPECT_THAT(outputOf({.words = words}), HasSubstr("cannot be passed safely")) << program;
}

TEST_F(WindowsProcess, FindsProgramsByPathAndPathext) {
  for (const char* name : {"one/npm", "one/tool.bat", "one/tool.cmd", "one/old.com", "twö/npm.cmd",
                           "twö/tool.exe", "twö/node.20.exe"})
    dir.write(name, "");
  // The empty entry must be skipped, and the quoted one used without its quotes.
  const OwnVariable path("PATH", format("{};;\"{}\"", dir / "one", dir / "twö"));
  const OwnVariable extensions("PATHEXT", ".EXE;.CMD;.BAT");

  // one/npm has no extension from PATHEXT and is passed over.
  EXPECT_EQ(findProgram("npm"), dir / "twö/npm.cmd");
  // The directory counts before the extension: one/tool.cmd wins over twö/tool.exe although .EXE
  // is listed first, and over one/tool.bat because .CMD precedes .BAT.
  EXPECT_EQ(findProgram("tool"), dir / "one/tool.cmd");
  EXPECT_EQ(findProgram("tool.exe"), dir / "twö/tool.exe");
  // .20 is not in PATHEXT, so .EXE is still tried after it.
  EXPECT_EQ(findProgram("node.20"), dir / "twö/node.20.exe");
  EXPECT_FALSE(findProgram("old"));
}

TEST_F(WindowsProcess, TakesAProgramFromTheCurrentDirectoryOnlyWhenToldTo) {
  const std::string before = workingDirectory().value();
  const Process forward{.words = {"forward", "ran"}, .directory = parentPath(batchFile)};
  EXPECT_EQ(outputOf({.words = {R"(.\forward)", "ran"}, .directory = forward.directory}), "ran");

  ASSERT_TRUE(SetCurrentDirectoryW(toWide(forward.directory).c_str()));
  for (const char* searchPath : {"", ";", "."}) {
    const OwnVariable path("PATH", searchPath);
    // A bare name is found neither in the current directory nor in the child's, even when PATH
    // says ".".
    EXPECT_THAT(outputOf(forward), StartsWith("exec: ")) << searchPath;
  }
  // The current directory belongs to the whole process, and Windows does not delete a folder while
  // it is one.
  SetCurrentDirectoryW(toWide(before).c_str());
}

TEST_F(WindowsProcess, AVariableReplacesAnInheritedOneWhateverItsCase) {
  const OwnVariable inherited("Quorvex_Key", "old ✔");
  EXPECT_EQ(getEnvironmentVariable("QUORVEX_KEY"), "old ✔");
  // The probe prints each entry that matches in any case, so a leftover old one would show as a
  // second line.
  const Strings words{probe, "variable", "quorvex_key"};
  EXPECT_EQ(outputOf({.words = words}), "Quorvex_Key=old ✔");
  EXPECT_EQ(outputOf({.words = words, .variables = {{"QUORVEX_KEY", "new ✖"}}}),
            "QUORVEX_KEY=new ✖");
}

TEST_F(WindowsProcess, AChildInheritsNoHandleButItsStreams) {
  const Handle event = duplicate(makeEvent().get(), Inheritable::yes).value();
  // The child gets the handle's number. Had it inherited the handle too, SetEvent would succeed
  // there and the wait below would not time out.
  outputOf({.words = {probe, "set-event", format("{}", HandleToLong(event.get()))}});
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST_F(WindowsProcess, KillingABatchFileEndsTheProgramBehindIt) {
  CancelOnOutput output;
  // A running program keeps its file from being opened for writing.
  const std::string program = dir.write("hang.exe", readFile(childProgram).value());
  const std::string batch =
      dir.write("hang.cmd", "@\"%~dp0hang.exe\" out started sleep 1000000\r\n");
  EXPECT_EQ(runProcess(output.context(), {.words = {batch}, .output = &output}), 137);
  // The end of the batch file does not prove that hang.exe has ended; being able to open its file
  // for writing does. This is retried every 10 ms, for at most 60 seconds.
  const Context patience = Context().withTimeout(60s);
  while (!appendToFile(program, "", 0))
    ASSERT_TRUE(sleepFor(patience, 10ms));
}

TEST_F(WindowsProcess, NeitherAStubbornChildNorItsOffspringHoldsUsForLong) {
  CancelOnOutput output;
  EXPECT_EQ(
      runProcess(output.context(), {.words = {childProgram, "out", "started", "sleep", "1000000"},
                                    .output = &output,
                                    .onCancel = Process::OnCancel::interrupt,
                                    .grace = 50ms}),
      137);

  // What the batch file leaves running keeps the pipe open, and writes to it too late.
  const std::string batch =
      dir.write("leave.cmd", format("@start \"\" /b \"{}\" sleep 10000 out late\r\n@echo last\r\n",
                                    childProgram));
  // The run returns without waiting for the pipe to close, since the program left behind holds it
  // open well past the 50 ms.
  EXPECT_EQ(outputOf({.words = {batch}, .grace = 50ms}), "last\r\n");
}

} // namespace
} // namespace quorvex::test
