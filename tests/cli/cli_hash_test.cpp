/*
 * Checks the md5 and md5list commands of quillon-cli through their exit status and printed answer,
 * and the refusal of unknown code pages across several commands. Digests are compared with fixed
 * values, so a change in how text becomes bytes shows up at once. The md5list test generates a
 * list, verifies it, then changes the data and verifies again, so its order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

using quillon::testing::TempDir;

using quillon::testing::RunCli;

TEST(CliMd5Test, PrintsTheDigestOfAFileOrAStringAndFailsOnAnUnreadableFile) {
  TempDir dir;
  const auto file = dir.WriteFile("abc.bin", "abc");
  const quillon::testing::CliRun ofFile = RunCli({"md5", file.string()});
  EXPECT_EQ(ofFile.exitCode, 0);
  EXPECT_EQ(ofFile.out, "900150983cd24fb0d6963f7d28e17f72\n");

  EXPECT_EQ(RunCli({"md5", "--text", "abc"}).out, "900150983cd24fb0d6963f7d28e17f72\n");
  // UTF-16 puts a zero byte beside each of these letters, so six bytes are hashed instead of three
  // and the digest differs.
  EXPECT_EQ(RunCli({"md5", "--text", "abc", "--encoding", "unicode"}).out, "ce1473cf80c6b3fda8e3dfc006adc315\n");
  EXPECT_EQ(RunCli({"md5", "--text", "滚码", "--code-page", "GBK"}).out, "62888cbbc7598beceddb7efe94877de7\n");
  EXPECT_EQ(RunCli({"md5", "--text", "烧写", "--code-page", "GBK"}).out, "80bce51d1d1867bd67623916718eb160\n");
  // A file named in Chinese, given as UTF-8 on the command line.
  const auto chineseName = dir.Path() / std::filesystem::path(u8"固件.bin");
  // A copy has the same bytes, so the digest must match the first one and only the name is on
  // trial. Utf8FromPath is used because path::string() on Windows converts to the system's code
  // page.
  std::filesystem::copy_file(file, chineseName);
  EXPECT_EQ(RunCli({"md5", quillon::Utf8FromPath(chineseName)}).out, "900150983cd24fb0d6963f7d28e17f72\n");

  EXPECT_EQ(RunCli({"md5", (dir.Path() / "missing.bin").string()}).exitCode, 1);
  EXPECT_EQ(RunCli({"md5", dir.Path().string()}).exitCode, 1);
  EXPECT_EQ(RunCli({"md5"}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5", "--text", "abc", "--encoding", "utf8"}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5", file.string(), "--text", "abc"}).exitCode, 2);
}

TEST(CliMd5ListTest, ExitsZeroOnlyWhenTheRunSucceeded) {
  TempDir dir;
  const auto data = dir.WriteFile("fw.bin", std::string(600, 'x'));
  // The Hash folder does not exist yet; generate has to create it.
  const auto list = dir.Path() / "Hash" / "fw.md5";

  const quillon::testing::CliRun generated = RunCli({"md5list", "generate", "blocks", data.string(), list.string()});
  EXPECT_EQ(generated.exitCode, 0);
  EXPECT_EQ(generated.out, "3\n");
  // The 600 bytes make three blocks, one list line each: 32 hexadecimal digits and a two-byte line
  // end, 34 in all.
  EXPECT_EQ(TempDir::ReadFile(list).size(), 3U * 34);
  EXPECT_EQ(RunCli({"md5list", "verify", "blocks", data.string(), list.string()}).exitCode, 0);

  // Only the last byte changes and the length stays 600, so a comparison of sizes would miss it.
  dir.WriteFile("fw.bin", std::string(599, 'x') + "y");
  const quillon::testing::CliRun changed = RunCli({"md5list", "verify", "blocks", data.string(), list.string()});
  EXPECT_EQ(changed.exitCode, 1);
  EXPECT_EQ(changed.out, "0\n");

  const auto text = dir.WriteFile("cfg.txt", "a = 1\r\nb = 2\r\n");
  const auto textList = dir.Path() / "cfg.md5";
  // Has to come before generate: it shows that verifying against a list that does not exist fails
  // with 1.
  EXPECT_EQ(RunCli({"md5list", "verify", "lines", text.string(), textList.string()}).exitCode, 1);
  EXPECT_EQ(RunCli({"md5list", "generate", "lines", text.string(), textList.string()}).out, "2\n");
  EXPECT_EQ(RunCli({"md5list", "verify", "lines", text.string(), textList.string()}).exitCode, 0);

  EXPECT_EQ(RunCli({"md5list", "check", "lines", text.string(), textList.string()}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5list", "verify", "words", text.string(), textList.string()}).exitCode, 2);
  EXPECT_EQ(RunCli({"md5list", "verify", "lines", text.string()}).exitCode, 2);
}

}  // namespace

// A code page the system does not know would turn every character outside ASCII into "?": every command that
// takes --code-page refuses it as a usage error, before doing anything.
TEST(CliCodePageTest, UnknownCodePageIsAUsageError) {
  quillon::testing::TempDir dir;
  // The image exists, so the burn command below cannot be refused for want of it.
  dir.WriteFile("image.bin", "\x01");
  // The folder holds no CP files, so exit 2 rather than 1 from cp and rollnum shows that the code
  // page is judged first.
  const std::vector<std::vector<std::string>> commands{
      {"md5", "--text", "滚码", "--code-page", "NO-SUCH"},
      {"cp", "check", "--cp", dir.Path().string(), "--code-page", "NO-SUCH"},
      {"rollnum", "show", "--cp", dir.Path().string(), "--code-page", "NO-SUCH"},
      {"--emulate", (dir.Path() / "box").string(), "burn", (dir.Path() / "image.bin").string(), "--code-page",
       "NO-SUCH"},
  };
  for (const auto& command : commands) {
    const quillon::testing::CliRun run = RunCli(command);
    EXPECT_EQ(run.exitCode, 2) << command[0] << ": " << run.err;
    EXPECT_NE(run.err.find("unknown code page: NO-SUCH"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << command[0];
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "box"));  // nothing was done
}
