/*
 * Runs the rf-addresses, cp and rollnum commands of quillon-cli on a CP directory in a temporary
 * folder and checks the exit status, the printed text and the files left behind. The builder lays
 * down a valid set of files, then a test edits or removes one and runs the command again, so later
 * steps in a test depend on earlier ones. Throughout, 0 means success, 1 a run that failed or
 * found bad data, and 2 wrong usage.
 */
#include <gtest/gtest.h>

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

// Runs quillon-cli in `workDir` with a settings folder of its own (so the operator's settings are never read).
class CliCpTest : public ::testing::Test {
 protected:
  TempDir cp;
  TempDir home;
  CpDirectoryBuilder files;

  // An empty `workDir` stands for the CP directory, so a command without --cp still finds the
  // files there.
  CliRun Run(const std::vector<std::string>& args, const std::filesystem::path& workDir = {}) {
    return quillon::testing::RunCli(args,
                                    CliRunOptions{workDir.empty() ? cp.Path() : workDir, home.Path(), std::nullopt});
  }
  CliRun RunHere(std::vector<std::string> args) {
    args.push_back("--cp");
    args.push_back(cp.Path().string());
    return Run(args);
  }
  std::string File2() const { return TempDir::ReadFile(cp.Path() / "SiteInfo" / "CP_Config_File2.txt"); }
};

TEST_F(CliCpTest, RfAddresses) {
  const CliRun run = Run({"rf-addresses"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.starts_with("ab74d951\ned928e29\n"));
  EXPECT_TRUE(run.out.ends_with("\n2e6b9a1c\n"));
  EXPECT_EQ(Run({"rf-addresses", "extra"}).exitCode, 2);
}

TEST_F(CliCpTest, CheckExitsZeroOnlyWithBothFilesValid) {
  files.WriteTo(cp);
  CliRun run = RunHere({"cp", "check"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.starts_with("Enable OTP writing: 1\nFirmware file to write: firmware.bin\n"));
  EXPECT_NE(run.out.find("\nNext rollnum: 0x00001A2B\nPrevious updated rollnum: 0x00001A2B\n"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("cpFile1Ok=1 cpFile2Ok=1\n"));

  files.values[5] = "2530";
  files.WriteTo(cp);
  run = RunHere({"cp", "check"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.ends_with("cpFile1Ok=1 cpFile2Ok=0\n"));
  EXPECT_NE(run.err.find("Warning: Value of \"RF communication test Frequency 2\" out of range: 2530"),
            std::string::npos);

  // The files are not rewritten and 2530 is never put back: removing File1 alone moves cpFile1Ok
  // from 1 to 0 and cpFile2Ok from 0 to 1. One flag at 0 is enough for exit 1.
  std::filesystem::remove(cp.Path() / "CP_Config_File1.txt");
  run = RunHere({"cp", "check"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.starts_with("Warning: Failed to open file: CP_Config_File1.txt.\r\nEnable OTP writing: \n"));
  EXPECT_TRUE(run.out.ends_with("cpFile1Ok=0 cpFile2Ok=1\n"));

  // File1 is still missing, which gives a plain check exit 1, so the 2 shows that wrong usage
  // takes precedence over the state of the directory.
  EXPECT_EQ(RunHere({"cp", "check", "--entries", "1"}).exitCode, 2);
  EXPECT_EQ(RunHere({"cp", "frobnicate"}).exitCode, 2);
}

TEST_F(CliCpTest, WithoutCpTheOperatorsSettingDecides) {
  files.WriteTo(cp);
  // No setting: the current directory.
  EXPECT_EQ(Run({"cp", "check"}).exitCode, 0);
  EXPECT_EQ(Run({"cp", "check"}, home.Path()).exitCode, 1);
  // A relative setting is taken below the current directory.
  home.WriteFile("config/Brellmont/Quillon.conf",
                 "[Settings]\nCPConfigFilePath=" + cp.Path().filename().string() + "\n");
  // The setting holds just the last folder name of `cp`, so it leads to the files only when the
  // command starts in the parent folder.
  EXPECT_EQ(Run({"cp", "check"}, cp.Path().parent_path()).exitCode, 0);
}

TEST_F(CliCpTest, HashGenerateAndVerify) {
  files.WriteTo(cp);
  cp.WriteFile("firmware.bin", std::string(700, '\x11'));
  CliRun run = RunHere({"cp", "hash", "generate"});
  EXPECT_EQ(run.exitCode, 0);
  // Without --entries the run covers entries 1 to 3; the sync-code files, 4 and 5, have to be
  // asked for.
  EXPECT_EQ(run.out,
            "1 CP_Config_File1.txt: 100%, 0s\n2 firmware.bin: 100%, 0s\n"
            "3 SiteInfo\\CP_Config_File2.txt: 100%, 0s\n");
  run = RunHere({"cp", "hash", "verify"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "1 CP_Config_File1.txt: √, 0s\n2 firmware.bin: √, 0s\n3 SiteInfo\\CP_Config_File2.txt: √, 0s\n");

  // Same length, other bytes: only the content can give the change away. The hash file from the
  // earlier generate must stay in place for this, and entries 1 and 3 still pass because the
  // status reflects the chosen entries alone.
  cp.WriteFile("firmware.bin", std::string(700, '\x12'));
  EXPECT_EQ(RunHere({"cp", "hash", "verify"}).exitCode, 1);
  EXPECT_EQ(RunHere({"cp", "hash", "verify", "--entries", "1,3"}).exitCode, 0);

  // Entries 4 and 5: the sync-code files pass their format check and get hash files.
  EXPECT_EQ(RunHere({"cp", "hash", "generate", "--entries", "4,5"}).exitCode, 0);
  EXPECT_EQ(RunHere({"cp", "hash", "verify", "--entries", "4,5"}).exitCode, 0);
  // G is no hexadecimal digit. The new content also differs from what was hashed, so the X alone
  // would not tell which check failed; the text on standard error does.
  cp.WriteFile("SiteInfo/sync4.txt", "A1B2C3D4\r\n1234567G\r\n");
  run = RunHere({"cp", "hash", "verify", "--entries", "4"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "4 sync4.txt: X, 0s\n");
  EXPECT_NE(run.err.find("Format checking fails: Illegal characters in string."), std::string::npos);

  EXPECT_EQ(RunHere({"cp", "hash", "verify", "--entries", "1,9"}).exitCode, 2);
  EXPECT_EQ(RunHere({"cp", "hash", "check"}).exitCode, 2);
}

TEST_F(CliCpTest, RollnumShowSetAndStep) {
  // 0x1A2B is 6699 = 3 * 2233, remainder 0, hence the codes at index 0 below. The last line
  // printed starts with the rollnum low byte first: 2B 1A 00 00.
  files.WriteTo(cp, 3);
  CliRun run = RunHere({"rollnum", "show"});
  EXPECT_EQ(run.exitCode, 0);
  // 0x1A2B mod 3 = 0
  EXPECT_EQ(run.out, "00001A2B\n" + CpDirectoryBuilder::Code(8, 0) + "\n" + CpDirectoryBuilder::Code(6, 0) +
                         "\n0000000000\n2B 1A 00 00 D4 C3 B2 A1 D4 C3 B2 00 00 00 00 00\n");

  run = RunHere({"rollnum", "set", "1b00"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.starts_with("00001B00\n"));
  EXPECT_TRUE(File2().ends_with("Next rollnum: 0x00001B00\r\nPrevious updated rollnum: 0x00001B00\r\n"));

  // A step moves both lines of the file together, from 1B00 to 1B01 and back.
  EXPECT_EQ(RunHere({"rollnum", "step", "+1"}).exitCode, 0);
  EXPECT_TRUE(File2().ends_with("Next rollnum: 0x00001B01\r\nPrevious updated rollnum: 0x00001B01\r\n"));
  EXPECT_EQ(RunHere({"rollnum", "step", "-1"}).exitCode, 0);
  EXPECT_TRUE(File2().ends_with("Next rollnum: 0x00001B00\r\nPrevious updated rollnum: 0x00001B00\r\n"));

  // Out of range: the warning, exit 1, the file as it was.
  const std::string before = File2();
  run = RunHere({"rollnum", "set", "3000"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("警告！ 滚码超限 [00001000, 00001FFF]： 00003000"), std::string::npos);
  EXPECT_EQ(File2(), before);
  EXPECT_EQ(RunHere({"rollnum", "set", "G1"}).exitCode, 1);
  EXPECT_EQ(File2(), before);

  // A step of two is wrong usage (2), while a code that `set` cannot take is a failed run (1).
  EXPECT_EQ(RunHere({"rollnum", "step", "+2"}).exitCode, 2);
  EXPECT_EQ(RunHere({"rollnum"}).exitCode, 2);
}

TEST_F(CliCpTest, RollnumFailsWithoutUsableConfiguration) {
  CliRun run = RunHere({"rollnum", "show"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("滚码与CP测试配置文件路径错误，请重新配置。"), std::string::npos);
  EXPECT_EQ(RunHere({"rollnum", "set", "0"}).exitCode, 1);

  // Now the configuration is complete except for one sync-code file, and that gap is enough to
  // make `show` fail.
  files.WriteTo(cp, 3);
  std::filesystem::remove(cp.Path() / "SiteInfo" / "sync3.txt");
  EXPECT_EQ(RunHere({"rollnum", "show"}).exitCode, 1);
}

}  // namespace
