/*
 * Checks Windows path rules, file access and the treatment of env files against the real file
 * system. The path cases call the functions directly, while the WindowsEnvFile tests run commands
 * in a project and look at the result code and the files left behind. accessList() turns a file's
 * permissions into text, so that they can be compared before and after a command.
 */
#include "platform/files.h"
#include "platform/path.h"
#include "platform/windows/wide.h"
#include "support/cli_fixture.h"

#include <sddl.h>

namespace quorvex::test {
namespace {

TEST(WindowsPaths, KnowDrivesAndShares) {
  // The joined path goes back into pathWithin(), whose result uses forward slashes. "C:.env" is
  // relative to a drive and resolves against a directory on that drive, so "D:.env" stays as it
  // is. From C:\app, ..\..\apple stops climbing at the root and gives C:\apple, which shares its
  // first letters with C:\app but does not lie within it.
  const struct {
    std::string_view directory, path, joined;
    std::optional<std::string> within;
  } cases[] = {
      {R"(C:\app)", "a/./b/../.env", R"(C:\app\a\.env)", "a/.env"},
      {R"(C:\Äpp)", R"(c:/äPP/a\.env)", R"(c:\äPP\a\.env)", "a/.env"},
      {R"(C:\app)", ".env. .", R"(C:\app\.env)", ".env"},
      {R"(C:\app\)", "", R"(C:\app)", "."},
      {R"(C:\app)", "C:.env", R"(C:\app\.env)", ".env"},
      {R"(C:\app)", R"(..\..\apple)", R"(C:\apple)", std::nullopt},
      {R"(C:\app)", R"(\.env)", R"(C:\.env)", std::nullopt},
      {R"(C:\app)", R"(D:\app\.env)", R"(D:\app\.env)", std::nullopt},
      {R"(C:\app)", "D:.env", "D:.env", std::nullopt},
      {R"(\\host\share)", "../.env", R"(\\host\share\.env)", ".env"},
      {R"(\\host\share)", "//host/other/.env", R"(\\host\other\.env)", std::nullopt},
  };
  for (const auto& [directory, path, joined, within] : cases) {
    EXPECT_EQ(joinPath(directory, path), joined);
    EXPECT_EQ(pathWithin(directory, joined), within) << joined;
  }
  // A root is its own parent, so a walk upwards has to stop when the path no longer changes.
  for (const char* root : {R"(C:\)", R"(\\host\share\)"})
    EXPECT_EQ(parentPath(root), root);
  // "C:app" still depends on that drive's current directory, and "\app" on the current drive.
  for (const char* relative : {"C:app", R"(\app)", "/app", "app", ""})
    EXPECT_FALSE(isAbsolutePath(relative)) << relative;
}

TEST(WindowsFiles, MayHaveLongUnicodeNames) {
  const TempDir dir;
  // 313 characters, beyond the classic Windows limit of 260, while each component stays within the
  // 255 that NTFS allows.
  const std::string name = std::string(100, 'a') + "/Ünï 日本/" + std::string(200, 'b') + "✔.env";
  const std::string file = dir.write(name, "old");
  dir.write(name, "new\n");
  EXPECT_TRUE(appendToFile(file, "more\n", 0));
  EXPECT_EQ(readFile(file), "new\nmore\n");
  EXPECT_TRUE(removeFile(file));
}

using WindowsEnvFile = Cli;

TEST_F(WindowsEnvFile, IsNoReservedFileUnderAnySpelling) {
  project.write(".git/config", "");
  project.write("package.json", "{}");
  // Windows ignores case and trailing dots and spaces, and the :: suffixes name the default stream
  // of the same file or folder, so each spelling reaches a reserved name.
  for (const char* path : {R"(.GIT\config)", R"(.git.\config)", R"(.git::$INDEX_ALLOCATION\config)",
                           "Package.JSON", "package.json::$DATA", ".GitIgnore. ."})
    EXPECT_EQ(json("init", {"--env-path", path}).code(), "reserved-env-path") << path;
  EXPECT_EQ(json("init --env-path NUL").code(), "env-target-invalid");
}

TEST_F(WindowsEnvFile, GoesToGitUnderItsStoredSpelling) {
  project.write("configuration/.env", "");
  const std::wstring folder = toWide(project / "configuration");
  // Asks for the 8.3 name of the folder, which must exist by now for the call to succeed.
  const std::string shortName = baseName(toUtf8(filledBy([&](wchar_t* buffer, DWORD size) {
    return GetShortPathNameW(folder.c_str(), buffer, size);
  })));
  // A Git that tracks this one file, and ignores nothing until there is a .gitignore.
  changeEnv = [&](Env& env) {
    env.run = [&](const Context&, const Process& git) -> Expected<int> {
      // Exit code 0 means tracked. It is given for the stored spelling alone, so "env-tracked"
      // below shows that the path was translated before Git was asked.
      if (git.words[1] == "ls-files")
        return git.words.back() == "configuration/.env" ? 0 : 1;
      // check-ignore exits with 1 for a path that is not ignored, and here with 0 once there is a
      // .gitignore.
      return git.words[1] == "check-ignore" && !project.read(".gitignore") ? 1 : 0;
    };
  };
  scriptTestKey();
  for (const std::string& path : Strings{R"(Configuration\.ENV)", shortName + "/.env"})
    EXPECT_EQ(json("init", {"--env-path", path}).code(), "env-tracked") << path;
  EXPECT_EQ(json("init", {"--env-path", shortName + "/New.env"}).status, 0);
  // The folder appears under its long stored name, while the new file keeps the spelling it was
  // given.
  EXPECT_EQ(project.read(".gitignore"), "/configuration/New.env\n");
}

// In the words of the security descriptor definition language.
std::string accessList(const std::string& path) {
  std::vector<char> descriptor(65536);
  DWORD size = 0;
  EXPECT_TRUE(GetFileSecurityW(toWide(path).c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                               65536, &size));
  wchar_t* text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                       DACL_SECURITY_INFORMATION, &text, nullptr);
  // The system allocated the text, so it must go back through LocalFree, which runs after toUtf8()
  // has made its copy.
  return toUtf8(std::unique_ptr<wchar_t, decltype(&LocalFree)>(text, LocalFree).get());
}

TEST_F(WindowsEnvFile, IsItsOwnersAloneWhenNewAndKeepsItsAccessListLikeAnAgentsFile) {
  scriptTestKey();
  // The baseline has to be read before init changes the file.
  const std::string shared = accessList(project.write("shared.env", ""));
  EXPECT_EQ(json("init --env-path shared.env").status, 0);
  EXPECT_EQ(accessList(project / "shared.env"), shared);

  EXPECT_EQ(json("init").status, 0);
  const std::string ownerOnly = accessList(project / ".env");
  EXPECT_THAT(ownerOnly, Not(HasSubstr(";WD)"))); // everyone
  EXPECT_EQ(json("init --var OTHER").status, 0);
  EXPECT_EQ(accessList(project / ".env"), ownerOnly);

  // Mode 0600 must give the same access list as a new .env, and the setup command must keep that
  // list.
  EXPECT_TRUE(
      replaceFile(project / ".mcp.json", "{}", {.temporaryPrefix = "new-", .permissions = 0600}));
  EXPECT_EQ(json("agent setup --mcp --agent claude-code").code(), "agents_configured");
  EXPECT_EQ(accessList(project / ".mcp.json"), ownerOnly);
}

} // namespace
} // namespace quorvex::test
