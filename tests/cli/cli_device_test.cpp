// Runs the built quillon-cli against an emulated box and checks what a production script relies on:
// the one-line answer on standard output, message-box texts on standard error, and the exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace quillon {
namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

RunResult RunCli(const testing::TempDir& dir, const std::string& arguments) {
  const std::string errPath = (dir.Path() / "stderr.txt").string();
  const std::string line = std::string("'") + QUILLON_CLI_PATH + "' " + arguments + " 2>'" + errPath + "'";
  RunResult result;
  std::FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[256];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = testing::TempDir::ReadFile(errPath);
  return result;
}

TEST(CliDeviceCommandTest, AnswerOnStandardOutput) {
  testing::TempDir dir;
  dir.WriteFile("box/emulator.ini", "model = KV5520\r\nchip_id = 0xA5C3\r\n");
  const std::string box = "--emulate '" + (dir.Path() / "box").string() + "' ";
  const RunResult id = RunCli(dir, box + "command get-chip-id");
  EXPECT_EQ(id.exitCode, 0);
  EXPECT_EQ(id.out, "0xA5C3\n");
  EXPECT_EQ(id.err, "");

  const RunResult detect = RunCli(dir, box + "--trace command detect-chip");
  EXPECT_EQ(detect.exitCode, 0);
  EXPECT_EQ(detect.out, "0x03\n");
  EXPECT_NE(detect.err.find("H2D: KV__CMD\r\n04 | 00 | 02 | 02 | 00000000 | 00000000 | \r\n"), std::string::npos);
  EXPECT_NE(detect.err.find("Command succeeds.\n"), std::string::npos);
}

TEST(CliDeviceCommandTest, RefusedCommandFails) {
  testing::TempDir dir;
  dir.WriteFile("box/emulator.ini", "deny = lock\n");
  const RunResult lock = RunCli(dir, "--emulate '" + (dir.Path() / "box").string() + "' command lock");
  EXPECT_EQ(lock.exitCode, 1);
  EXPECT_EQ(lock.out, "");
  EXPECT_NE(lock.err.find("拒绝执行！\n"), std::string::npos);
  EXPECT_EQ(lock.err.find("Command is Denied!"), std::string::npos);  // console lines only with --trace
}

TEST(CliDeviceCommandTest, UsageErrorsAndMalformedEmulatorFolder) {
  testing::TempDir dir;
  const std::string box = "--emulate '" + (dir.Path() / "box").string() + "' ";
  EXPECT_EQ(RunCli(dir, box + "command erase-blocks 3").exitCode, 2);
  EXPECT_EQ(RunCli(dir, box + "command set-chip-type 0x100").exitCode, 2);
  EXPECT_EQ(RunCli(dir, box + "command no-such-command").exitCode, 2);

  dir.WriteFile("bad/emulator.ini", "model = KV9999\n");
  const RunResult bad = RunCli(dir, "--emulate '" + (dir.Path() / "bad").string() + "' command detect-chip");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("emulator.ini:1:"), std::string::npos);
}

}  // namespace
}  // namespace quillon
