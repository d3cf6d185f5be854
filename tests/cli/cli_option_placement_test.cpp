// Where options stand on quillon-cli's command line: the common ones (--emulate, --trace, --yes) and a command's own
// ones (--cp, --chip, --code-page, ...) give the same run before or after the command name; before a command that
// does not take them they are a usage error that names the commands that do.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/cp_directory_builder.h"
#include "support/temp_dir.h"

namespace {

using quillon::testing::CliRun;
using quillon::testing::CliRunOptions;
using quillon::testing::CpDirectoryBuilder;
using quillon::testing::TempDir;

class CliOptionPlacementTest : public ::testing::Test {
 protected:
  CliRun Run(const std::vector<std::string>& args) {
    return quillon::testing::RunCli(args, CliRunOptions{cp.Path(), home.Path()});
  }

  TempDir cp;
  TempDir home;
  TempDir boxes;
};

// The operation log's timestamps differ from run to run.
std::string WithoutTimestamps(const std::string& text) {
  static const std::regex timestamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:  )");
  return std::regex_replace(text, timestamp, "");
}

TEST_F(CliOptionPlacementTest, OptionsBeforeOrAfterTheCommandNameGiveTheSameRun) {
  CpDirectoryBuilder().WriteTo(cp, 3);
  const std::string dir = cp.Path().string();
  const std::string box = (boxes.Path() / "box").string();
  struct Case {
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const Case cases[]{
      {{"--cp", dir, "rollnum", "show"}, {"rollnum", "show", "--cp", dir}},
      {{"--emulate", box, "--trace", "command", "detect-chip"},
       {"command", "detect-chip", "--trace", "--emulate", box}},
      {{"--yes", "--emulate", box, "--chip", "XF8M01", "chip-id"}, {"chip-id", "--chip", "XF8M01", "--emulate", box}},
      {{"--code-page", "GBK", "md5", "--text", "滚码"}, {"md5", "--text", "滚码", "--code-page", "GBK"}},
  };
  for (const Case& c : cases) {
    const CliRun before = Run(c.before);
    const CliRun after = Run(c.after);
    EXPECT_EQ(before.exitCode, 0) << c.before[0] << ": " << before.err;
    EXPECT_EQ(after.exitCode, 0) << c.after[0] << ": " << after.err;
    EXPECT_FALSE(before.out.empty()) << c.before[0];
    EXPECT_EQ(WithoutTimestamps(before.out), WithoutTimestamps(after.out)) << c.before[0];
    EXPECT_EQ(WithoutTimestamps(before.err), WithoutTimestamps(after.err)) << c.before[0];
  }
  // --trace after the command name reached the command: the report traffic is on standard error.
  EXPECT_NE(Run({"command", "detect-chip", "--trace", "--emulate", box}).err.find("H2D: KV__CMD"), std::string::npos);
  // The value of a command's own option is the command's, even when it reads like a common option.
  EXPECT_EQ(Run({"md5", "--text", "--yes"}).out, "2ce0ddfced5ec7dc79e0dbee1e38a526\n");
}

TEST_F(CliOptionPlacementTest, OptionsBeforeACommandThatDoesNotTakeThemAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[]{
      {{"--cp", "x", "md5", "--text", "a"}, "--cp is an option of command, cp, rollnum, journal, burn,"},
      {{"--rollnum", "convert", "a.hex", "b.bin"}, "convert does not take it"},
      {{"--entries", "1,2", "rollnum", "show"}, "--entries is an option of cp; rollnum does not take it"},
      {{"--chip", "KV5512"}, "--chip needs a command after it"},
      {{"--chip"}, "--chip needs MODEL"},
      {{"--emulate"}, "--emulate needs a folder"},
      {{"--no-such-option", "burn", "a.hex"}, "unknown option: --no-such-option"},
      {{"--trace", "no-such-command"}, "unknown command: no-such-command"},
      {{"--yes"}, "usage: quillon-cli"},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args[0];
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.args[0] << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.args[0];
  }
}

TEST_F(CliOptionPlacementTest, CommandWithoutANameListsTheProgrammerCommands) {
  const CliRun run = Run({"command"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("\n  detect-chip\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  erase-blocks FIRST LAST\n"), std::string::npos) << run.out;
}

}  // namespace
