// Runs the built quillon-cli against an emulated box and checks what a production script relies on:
// the one-line answer on standard output, message-box texts on standard error, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;

// The box lives in `dir`/box; the arguments follow the global option that names it.
CliRun RunWithBox(const testing::TempDir& dir, const std::string& boxName, std::vector<std::string> args) {
  args.insert(args.begin(), {"--emulate", (dir.Path() / boxName).string()});
  return testing::RunCli(args);
}

TEST(CliDeviceCommandTest, AnswerOnStandardOutput) {
  testing::TempDir dir;
  dir.WriteFile("box/emulator.ini", "model = KV5520\r\nchip_id = 0xA5C3\r\n");
  const CliRun id = RunWithBox(dir, "box", {"command", "get-chip-id"});
  EXPECT_EQ(id.exitCode, 0);
  EXPECT_EQ(id.out, "0xA5C3\n");
  // Standard error holds the operator's log alone: no message box, no trace without --trace.
  EXPECT_TRUE(id.err.ends_with("CHIP_ID = 0xA5C3\r\n")) << id.err;
  EXPECT_EQ(id.err.find("H2D:"), std::string::npos) << id.err;

  const CliRun detect = RunWithBox(dir, "box", {"--trace", "command", "detect-chip"});
  EXPECT_EQ(detect.exitCode, 0);
  EXPECT_EQ(detect.out, "0x03\n");
  EXPECT_NE(detect.err.find("H2D: KV__CMD\r\n04 | 00 | 02 | 02 | 00000000 | 00000000 | \r\n"), std::string::npos);
  EXPECT_NE(detect.err.find("Command succeeds.\n"), std::string::npos);
}

TEST(CliDeviceCommandTest, RefusedCommandFails) {
  testing::TempDir dir;
  dir.WriteFile("box/emulator.ini", "deny = lock\n");
  const CliRun lock = RunWithBox(dir, "box", {"command", "lock"});
  EXPECT_EQ(lock.exitCode, 1);
  EXPECT_EQ(lock.out, "");
  EXPECT_NE(lock.err.find("拒绝执行！\n"), std::string::npos);
  EXPECT_EQ(lock.err.find("Command is Denied!"), std::string::npos);  // console lines only with --trace
}

TEST(CliDeviceCommandTest, UsageErrorsAndMalformedEmulatorFolder) {
  testing::TempDir dir;
  EXPECT_EQ(RunWithBox(dir, "box", {"command", "erase-blocks", "3"}).exitCode, 2);
  EXPECT_EQ(RunWithBox(dir, "box", {"command", "set-chip-type", "0x100"}).exitCode, 2);
  EXPECT_EQ(RunWithBox(dir, "box", {"command", "no-such-command"}).exitCode, 2);

  dir.WriteFile("bad/emulator.ini", "model = KV9999\n");
  const CliRun bad = RunWithBox(dir, "bad", {"command", "detect-chip"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("emulator.ini:1:"), std::string::npos);
}

}  // namespace
}  // namespace quillon
