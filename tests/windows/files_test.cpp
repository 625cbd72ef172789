#include "platform/files.h"
#include "platform/path.h"
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

TEST(WindowsPaths, KnowDrivesAndShares) {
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
  for (const char* root : {R"(C:\)", R"(\\host\share\)"})
    EXPECT_EQ(parentPath(root), root);
  for (const char* relative : {"C:app", R"(\app)", "/app", "app", ""})
    EXPECT_FALSE(isAbsolutePath(relative)) << relative;
}

TEST(WindowsFiles, MayHaveLongUnicodeNames) {
  const TempDir dir;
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
  for (const char* path : {R"(.GIT\config)", R"(.git.\config)", R"(.git::$INDEX_ALLOCATION\config)",
                           "Package.JSON", "package.json::$DATA", ".GitIgnore. ."})
    EXPECT_EQ(json("init", {"--env-path", path}).code(), "reserved-env-path") << path;
  EXPECT_EQ(json("init --env-path NUL").code(), "env-target-invalid");
}

} // namespace
} // namespace quorvex::test
