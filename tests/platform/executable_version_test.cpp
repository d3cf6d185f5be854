// The version a Windows program reports as its own comes from the version resource of its executable file: what
// Explorer shows in the file's properties, and what the versions line of the window and the command line print.
#include "platform/executable_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "build_version.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

#ifdef _WIN32

using testing::TempDir;

TEST(ExecutableVersionTest, ReadsTheFileVersionOfTheVersionResource) {
  const std::filesystem::path cli = std::filesystem::absolute(QUILLON_CLI_PATH).make_preferred();
  TempDir folder;
  // A line PC's program folder may have any name: the file is reached by its wide name, never through the C
  // runtime's code page.
  const std::filesystem::path chinese = folder.Path() / std::filesystem::path(u8"烧录程序");
  std::filesystem::create_directories(chinese);
  std::filesystem::copy_file(cli, chinese / "quillon-cli.exe");
  const std::filesystem::path noResource = folder.WriteFile("plain.exe", "MZ not a program");

  struct Case {
    const char* what;
    std::filesystem::path file;
    std::string version;
  };
  const Case cases[]{
      {"quillon-cli.exe as built", cli, kVersionText},
      {"quillon-cli.exe in a folder with a Chinese name", chinese / "quillon-cli.exe", kVersionText},
      {"a file without a version resource", noResource, ""},
      {"a file that does not exist", folder.Path() / "missing.exe", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecutableVersionText(c.file), c.version) << c.what;
  }
}

// The test program itself is built without a version resource: its own version text is empty, as the versions line
// of a program without one shows it.
TEST(ExecutableVersionTest, AProgramWithoutAVersionResourceHasAnEmptyOwnVersion) {
  EXPECT_EQ(OwnExecutableVersionText(), "");
}

#endif  // _WIN32

}  // namespace
}  // namespace quillon
