#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using quillon::testing::TempDir;

struct CliResult {
  int exitCode = -1;
  std::string output;  // standard output only
};

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

CliResult RunCli(const std::vector<std::string>& args) {
  std::string command = Quoted(QUILLON_CLI_PATH);
  for (const auto& arg : args) command += " " + Quoted(arg);
  command += " 2>/dev/null";
  CliResult result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[256];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) result.output.append(chunk, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(CliMd5Test, PrintsTheDigestOfAFileOrAStringAndFailsOnAnUnreadableFile) {
  TempDir dir;
  const auto file = dir.WriteFile("abc.bin", "abc");
  const CliResult ofFile = RunCli({"md5", file.string()});
  EXPECT_EQ(ofFile.exitCode, 0);
  EXPECT_EQ(ofFile.output, "900150983cd24fb0d6963f7d28e17f72\n");

  EXPECT_EQ(RunCli({"md5", "--text", "abc"}).output, "900150983cd24fb0d6963f7d28e17f72\n");
  EXPECT_EQ(RunCli({"md5", "--text", "abc", "--encoding", "unicode"}).output, "ce1473cf80c6b3fda8e3dfc006adc315\n");
  EXPECT_EQ(RunCli({"md5", "--text", "滚码", "--code-page", "GBK"}).output, "62888cbbc7598beceddb7efe94877de7\n");

  EXPECT_EQ(RunCli({"md5", (dir.Path() / "missing.bin").string()}).exitCode, 1);
  EXPECT_EQ(RunCli({"md5", dir.Path().string()}).exitCode, 1);
  EXPECT_EQ(RunCli({"md5"}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5", "--text", "abc", "--encoding", "utf8"}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5", file.string(), "--text", "abc"}).exitCode, 2);
}

TEST(CliMd5ListTest, ExitsZeroOnlyWhenTheRunSucceeded) {
  TempDir dir;
  const auto data = dir.WriteFile("fw.bin", std::string(600, 'x'));
  const auto list = dir.Path() / "Hash" / "fw.md5";

  const CliResult generated = RunCli({"md5list", "generate", "blocks", data.string(), list.string()});
  EXPECT_EQ(generated.exitCode, 0);
  EXPECT_EQ(generated.output, "3\n");
  EXPECT_EQ(TempDir::ReadFile(list).size(), 3U * 34);
  EXPECT_EQ(RunCli({"md5list", "verify", "blocks", data.string(), list.string()}).exitCode, 0);

  dir.WriteFile("fw.bin", std::string(599, 'x') + "y");
  const CliResult changed = RunCli({"md5list", "verify", "blocks", data.string(), list.string()});
  EXPECT_EQ(changed.exitCode, 1);
  EXPECT_EQ(changed.output, "0\n");

  const auto text = dir.WriteFile("cfg.txt", "a = 1\r\nb = 2\r\n");
  const auto textList = dir.Path() / "cfg.md5";
  EXPECT_EQ(RunCli({"md5list", "verify", "lines", text.string(), textList.string()}).exitCode, 1);
  EXPECT_EQ(RunCli({"md5list", "generate", "lines", text.string(), textList.string()}).output, "2\n");
  EXPECT_EQ(RunCli({"md5list", "verify", "lines", text.string(), textList.string()}).exitCode, 0);

  EXPECT_EQ(RunCli({"md5list", "check", "lines", text.string(), textList.string()}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5list", "verify", "words", text.string(), textList.string()}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5list", "verify", "lines", text.string()}).exitCode, 2);
}

}  // namespace
