// quillon-cli's device operations against an emulated box: what a production script relies on (exit status, the
// operation log on standard output, refusals before anything is sent), run as a separate process.
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini_text.h"
#include "platform/paths.h"
#include "platform/directory_lock.h"
#include "platform/text_format.h"
#include "rollnum/rollnum_engine.h"
#include "support/cli_runner.h"
#include "support/cp_directory_builder.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CpDirectoryBuilder;
using testing::TempDir;

using RunResult = testing::CliRun;

class CliOperationsTest : public ::testing::Test {
 protected:
  TempDir dir;

  // Runs quillon-cli in `dir` with the words of `arguments` (split at blanks); the operator's settings live in
  // `dir`/config.
  RunResult Run(const std::string& arguments) const { return testing::RunCli(Words(arguments), Options()); }
  static std::vector<std::string> Words(const std::string& arguments) {
    std::vector<std::string> words;
    std::istringstream split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    return words;
  }
  testing::CliRunOptions Options() const { return testing::CliRunOptions{dir.Path(), dir.Path(), std::nullopt}; }
  // An Intel HEX file of `count` bytes (count <= 255) from address 0: 1, 2, 3, ...
  void WriteHex(const std::string& name, int count) const {
    std::string line = StrFormat(":%02X000000", count);
    int sum = count;
    for (int i = 1; i <= count; ++i) {
      line += StrFormat("%02X", i);
      sum += i;
    }
    dir.WriteFile(name, line + StrFormat("%02X", (0x100 - (sum & 0xFF)) & 0xFF) + "\r\n:00000001FF\r\n");
  }
  std::string Chip(std::size_t address, std::size_t count) const {
    return TempDir::ReadFile(dir.Path() / "box" / "memory.bin").substr(address, count);
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(CliOperationsTest, BurnVerifyAndAutoExitCodes) {
  WriteHex("a.hex", 16);
  WriteHex("b.hex", 20);
  const RunResult burn = Run("--emulate box burn a.hex");
  EXPECT_EQ(burn.exitCode, 0) << burn.err;
  EXPECT_TRUE(Has(burn.out, "实际写入字节数：16，成功！\r\n")) << burn.out;
  EXPECT_EQ(Chip(0, 3), "\x01\x02\x03");

  EXPECT_EQ(Run("--emulate box verify a.hex").exitCode, 0);
  // 20 bytes: the chip holds only the first 16 of them.
  const RunResult differs = Run("verify b.hex --emulate box");
  EXPECT_EQ(differs.exitCode, 1);
  EXPECT_TRUE(Has(differs.out, "校验失败！\r\n"));
  EXPECT_TRUE(Has(differs.err, "Verification fails!\r\n (addr | mem_data | buffer_data): 00000010 | 00 | 11"))
      << differs.err;
  // The chip holds these 16 bytes already: a second burn is not made, and the blank self test sees a used chip.
  const RunResult again = Run("burn a.hex --emulate box");
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(Has(again.out, "芯片已有此映像，不再烧写。\r\n")) << again.out;
  EXPECT_EQ(Run("auto a.hex --emulate box --chip KV5512").exitCode, 1);
  // 20 bytes over them can be written (bytes 17 to 20 are blank) and verify.
  const RunResult autoRun = Run("auto b.hex --emulate box");
  EXPECT_EQ(autoRun.exitCode, 0) << autoRun.out;

  dir.WriteFile("box2/emulator.ini", "result.bist-blank-test = 0\n");
  const RunResult failedTest = Run("--emulate box2 auto a.hex --chip KV5512");
  EXPECT_EQ(failedTest.exitCode, 1);
  EXPECT_TRUE(Has(failedTest.out, "查空测试失败！\r\n"));
}

TEST_F(CliOperationsTest, ChipTypeTheBoxRefusesStopsTheRun) {
  WriteHex("a.hex", 16);
  dir.WriteFile("box/emulator.ini", "deny = set-chip-type\n");
  const RunResult run = Run("--emulate box auto a.hex --chip KV5512");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.out, "设定芯片型号: KV5512 -- 失败！\r\n")) << run.out;
  EXPECT_FALSE(Has(run.out, "自动")) << run.out;
  EXPECT_TRUE(Has(run.err, "did not accept the chip type KV5512")) << run.err;
  EXPECT_EQ(Chip(0, 3), std::string(3, '\0'));
}

TEST_F(CliOperationsTest, ImageThatCannotBeOpenedFailsBeforeTheBurn) {
  const RunResult missing = Run("--emulate box burn missing.hex");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_FALSE(Has(missing.out, "需要写入字节数"));
  dir.WriteFile("notes.txt", "not an image\r\n");
  // An extension the tool does not read leaves the image empty: the burn refuses.
  const RunResult empty = Run("--emulate box burn notes.txt");
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_TRUE(Has(empty.out, "警告！ 缓冲区空，不能烧写。\r\n"));
}

TEST_F(CliOperationsTest, FieldsFromOptions) {
  WriteHex("a.hex", 16);
  // Explicit start and length win over what opening the image sets.
  EXPECT_EQ(Run("--emulate box burn a.hex --start 4 --length 8").exitCode, 0);
  EXPECT_EQ(Chip(0, 16), std::string(4, '\0') + "\x05\x06\x07\x08\x09\x0A\x0B\x0C" + std::string(4, '\0'));
  const RunResult hex = Run("--emulate box burn a.hex --start 0 --length 10 --hex --trace");
  EXPECT_TRUE(Has(hex.out, "需要写入字节数：16\r\n"));
  // A length that is no number stops the burn before anything is sent.
  const RunResult bad = Run("--emulate box burn a.hex --length x10 --trace");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(Has(bad.out, "警告！ “数据长度”不是十进制数：x10\r\n"));
  EXPECT_FALSE(Has(bad.err, "H2D"));
  // KV5520 sets 0000 and 128; the image opened after it sets its own size.
  dir.WriteFile("box5520/emulator.ini", "model = KV5520\n");
  const RunResult kv5520 = Run("--emulate box5520 burn a.hex --chip kv5520");
  EXPECT_EQ(kv5520.exitCode, 0);
  EXPECT_TRUE(Has(kv5520.out, "设定芯片型号: KV5520 -- 成功！\r\n"));
  EXPECT_TRUE(Has(kv5520.out, "CHIP_ID = 0x5520\r\n"));
  EXPECT_TRUE(Has(kv5520.out, "需要写入字节数：16\r\n"));
  // The skip window lets the verify pass over the bytes the chip lacks.
  WriteHex("b.hex", 20);
  EXPECT_EQ(Run("--emulate box verify b.hex --skip 10-13").exitCode, 0);
  EXPECT_EQ(Run("--emulate box verify b.hex --skip 10-12").exitCode, 1);
}

TEST_F(CliOperationsTest, ReadSavesTheImage) {
  WriteHex("a.hex", 16);
  ASSERT_EQ(Run("--emulate box burn a.hex").exitCode, 0);
  const RunResult read = Run("--emulate box read out.bin --length 16");
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_TRUE(Has(read.out, "实际读取字节数：16\r\n"));
  EXPECT_EQ(TempDir::ReadFile(dir.Path() / "out.bin"), Chip(0, 16));
}

TEST_F(CliOperationsTest, SingleCommandsEraseAndQueries) {
  dir.WriteFile("box/emulator.ini", "model = XF8M01\nresult.lock = 0\n");
  EXPECT_EQ(Run("--emulate box blank-check").exitCode, 0);
  const RunResult lock = Run("--emulate box lock");
  EXPECT_EQ(lock.exitCode, 1);
  EXPECT_TRUE(Has(lock.out, "加密失败！\r\n"));
  const RunResult erase = Run("--emulate box erase 3-7");
  EXPECT_EQ(erase.exitCode, 0);
  EXPECT_TRUE(Has(erase.out, "擦除块：3 - 7\r\n"));
  EXPECT_EQ(Run("--emulate box erase --all").exitCode, 0);
  EXPECT_EQ(Run("--emulate box erase 1-2-3").exitCode, 1);
  const RunResult detect = Run("--emulate box detect");
  EXPECT_EQ(detect.exitCode, 0);
  EXPECT_TRUE(Has(detect.out, "设定芯片型号: XF8M01 -- 成功！\r\n"));
  EXPECT_EQ(Run("--emulate box chip-id").exitCode, 0);
  const RunResult version = Run("--emulate box version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(Has(version.out, "上位机软件版本信息：1.1.0.4\r\n"));
  EXPECT_EQ(Run("--version").out, "1.1.0.4\n");
  dir.WriteFile("absent/emulator.ini", "absent = 1\n");
  for (const char* command : {"otp-spi-reset", "bist-blank-test", "bist-word-bit-line-test", "bist-pre-program-test",
                              "detect", "chip-id", "version"}) {
    EXPECT_EQ(Run(std::string("--emulate absent ") + command).exitCode, 1) << command;
  }
}

TEST_F(CliOperationsTest, UsageErrors) {
  EXPECT_EQ(Run("--emulate box burn").exitCode, 2);
  EXPECT_EQ(Run("--emulate box burn a.hex b.hex").exitCode, 2);
  EXPECT_EQ(Run("--emulate box burn a.hex --hex").exitCode, 2);
  EXPECT_EQ(Run("--emulate box burn a.hex --chip KV9999").exitCode, 2);
  EXPECT_EQ(Run("--emulate box verify a.hex --skip 1FF0").exitCode, 2);
  EXPECT_EQ(Run("--emulate box erase").exitCode, 2);
  EXPECT_EQ(Run("--emulate box lock now").exitCode, 2);
  EXPECT_EQ(Run("--emulate box lock --bogus").exitCode, 2);
  EXPECT_EQ(Run("burn --help").exitCode, 0);
}

class CliRollnumTest : public CliOperationsTest {
 protected:
  void SetUp() override { WriteHex("a.hex", 16); }
  void MakeCp(const char* next) {
    CpDirectoryBuilder files;
    files.values[10] = next;
    files.values[11] = next;
    TempDir cpSource;  // the builder writes below a TempDir; copy its files into "cp"
    files.WriteTo(cpSource, 7);
    for (const char* name :
         {"CP_Config_File1.txt", "SiteInfo/CP_Config_File2.txt", "SiteInfo/sync4.txt", "SiteInfo/sync3.txt"}) {
      dir.WriteFile(std::string("cp/") + name, TempDir::ReadFile(cpSource.Path() / name));
    }
  }
  std::string File2() const { return TempDir::ReadFile(dir.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt"); }
};

TEST_F(CliRollnumTest, ProductionRunStampsAndAdvances) {
  MakeCp("0x00001A2B");
  ASSERT_EQ(Run("cp hash generate --cp cp --entries 3").exitCode, 0);
  for (const std::uint32_t code : {0x1A2Bu, 0x1A2Cu}) {
    std::filesystem::remove(dir.Path() / "box" / "memory.bin");  // a new chip in the socket
    const RunResult run = Run("auto a.hex --emulate box --chip KV5512 --rollnum --cp cp");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "滚码校验成功！\r\n")) << run.out;
    const std::string expected{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8), '\0', '\0'};
    EXPECT_EQ(Chip(0x1FF0, 4), expected);
  }
  EXPECT_TRUE(File2().ends_with("Next rollnum: 0x00001A2D\r\nPrevious updated rollnum: 0x00001A2D\r\n"));
  EXPECT_EQ(Run("cp hash verify --cp cp --entries 3").exitCode, 0);
  // The operator's stored switch was never touched.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "config" / "Brellmont" / "Quillon.conf"));
}

// Two stations (two programs) on one CP directory take turns: each chip gets a code of its own. A station that
// finds the directory held for longer than it waits says so and burns nothing.
TEST_F(CliRollnumTest, TwoProgramsOnOneCpDirectoryTakeTurns) {
  MakeCp("0x00001A2B");
  {
    testing::CliProcess first(Words("auto a.hex --emulate box1 --chip KV5512 --rollnum --cp cp"), Options());
    testing::CliProcess second(Words("auto a.hex --emulate box2 --chip KV5512 --rollnum --cp cp"), Options());
    const RunResult one = first.Wait();
    const RunResult two = second.Wait();
    EXPECT_EQ(one.exitCode, 0) << one.out << one.err;
    EXPECT_EQ(two.exitCode, 0) << two.out << two.err;
  }
  std::vector<std::string> records;
  for (const char* box : {"box1", "box2"}) {
    records.push_back(TempDir::ReadFile(dir.Path() / box / "memory.bin").substr(0x1FF0, 4));
  }
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records, (std::vector<std::string>{std::string("\x2B\x1A\0\0", 4), std::string("\x2C\x1A\0\0", 4)}));
  EXPECT_TRUE(File2().ends_with("Next rollnum: 0x00001A2D\r\nPrevious updated rollnum: 0x00001A2D\r\n")) << File2();

  const DirectoryLock otherStation = DirectoryLock::Acquire(dir.Path() / "cp" / "SiteInfo" / kCpLockFileName, 0);
  ASSERT_TRUE(otherStation.Held()) << otherStation.Error();
  const RunResult refused = Run("auto a.hex --emulate box3 --chip KV5512 --rollnum --cp cp");
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_TRUE(Has(refused.out + refused.err, "警告！ 另一个工位正在使用 CP 目录")) << refused.out << refused.err;
  EXPECT_TRUE(File2().ends_with("Next rollnum: 0x00001A2D\r\nPrevious updated rollnum: 0x00001A2D\r\n")) << File2();
}

// Folders and files named in Chinese, as lines on Windows name them: the box's folder, the image, the CP directory and
// a file read back reach the disk under these names, and the program prints them in UTF-8 with nothing added to its
// standard output.
TEST_F(CliRollnumTest, ChineseFolderAndFileNames) {
  namespace fs = std::filesystem;
  MakeCp("0x00001A2B");
  fs::rename(dir.Path() / "cp", dir.Path() / fs::path(u8"滚码目录"));
  fs::rename(dir.Path() / "a.hex", dir.Path() / fs::path(u8"固件.hex"));
  const RunResult run = Run("auto 固件.hex --emulate 烧录盒 --chip KV5512 --rollnum --cp 滚码目录");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "md5(固件.hex) = ")) << run.out;
  EXPECT_TRUE(Has(run.out, "滚码校验成功！\r\n")) << run.out;
  EXPECT_TRUE(Has(TempDir::ReadFile(dir.Path() / fs::path(u8"滚码目录/SiteInfo/CP_Config_File2.txt")),
                  "Next rollnum: 0x00001A2C\r\n"));

  const RunResult read = Run("--emulate 烧录盒 read 读回.bin --length 16");
  EXPECT_EQ(read.exitCode, 0) << read.err;
  const std::string chip = TempDir::ReadFile(dir.Path() / fs::path(u8"烧录盒/memory.bin"));
  EXPECT_EQ(TempDir::ReadFile(dir.Path() / fs::path(u8"读回.bin")), chip.substr(0, 16));
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
  for (const char8_t* name : {u8"烧录盒", u8"固件.hex", u8"滚码目录", u8"读回.bin"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), fs::path(name)), names.end()) << Utf8FromPath(name);
  }

  const RunResult boxes = Run("--emulate 烧录盒 boxes");
  EXPECT_TRUE(boxes.out.ends_with("烧录盒\tEMU-烧录盒\tQuillon emulated programmer\n")) << boxes.out;
  EXPECT_EQ(boxes.out.find('\r'), std::string::npos) << boxes.out;
  const RunResult missing = Run("--emulate 烧录盒 burn 缺少.hex");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Has(missing.err, "缺少.hex")) << missing.err;
}

TEST_F(CliRollnumTest, CodeFromTheOperatorsCpDirectorySetting) {
  MakeCp("0x00001A2B");
  dir.WriteFile("config/Brellmont/Quillon.conf",
                "[Settings]\nCPConfigFilePath=" + EscapeIniText((dir.Path() / "cp").string()) + "\nEnableRollnum=0\n");
  const RunResult run = Run("burn a.hex --emulate box --rollnum");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(File2().ends_with("Next rollnum: 0x00001A2C\r\nPrevious updated rollnum: 0x00001A2C\r\n"));
  EXPECT_TRUE(Has(TempDir::ReadFile(dir.Path() / "config" / "Brellmont" / "Quillon.conf"), "EnableRollnum=0"));
}

// A chip got a code that the CP file could not take over: the next run would read the old code from the file and
// give it to the next chip too. The run fails, so that the line stops before that chip.
TEST_F(CliRollnumTest, CodeThatCannotBeUsedUpOnDiskIsNeverSent) {
  MakeCp("0x00001A2B");
  const auto file2 = dir.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt";
#ifdef _WIN32
  // Another program (an editor, a virus scanner) holds the file open and lets others read and write it, but not
  // replace it: only the replacement through a temporary file fails.
  const HANDLE holder = CreateFileW(file2.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const std::string why = "replace: ";
#else
  // The file is replaced through a temporary file beside the file it links to; a name that leaves no room for
  // the temporary file's longer name makes the reservation fail.
  const auto longName = file2.parent_path() / std::string(250, 'x');
  std::filesystem::rename(file2, longName);
  std::filesystem::create_symlink(longName, file2);
  const std::string why = "cannot create a file beside it: File name too long)";
#endif
  const std::string before = File2();
  for (const char* command :
       {"burn a.hex --emulate box --rollnum --cp cp", "auto a.hex --emulate box --chip KV5512 --rollnum --cp cp"}) {
    std::filesystem::remove(dir.Path() / "box" / "memory.bin");
    const RunResult run = Run(command);
    EXPECT_EQ(run.exitCode, 1) << command << "\n" << run.out << run.err;
    EXPECT_TRUE(Has(run.err, "警告！ 滚码 00001A2B 未能在 ")) << run.err;
    EXPECT_TRUE(Has(run.err, "不写入滚码：Warning: Failed to write file: CP_Config_File2.txt (" + why)) << run.err;
    EXPECT_FALSE(Has(run.out, "滚码=0x")) << "the record went out";
    EXPECT_EQ(File2(), before);
  }
#ifdef _WIN32
  CloseHandle(holder);
#endif
}

struct RefusalCase {
  const char* next;  // "Next rollnum" in the file; nullptr: no CP directory at all
  bool removeSync;
  const char* reason;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.reason; }

class CliRollnumRefusalTest : public CliRollnumTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CliRollnumRefusalTest, NothingIsSentWithoutTheCodeAskedFor) {
  if (GetParam().next != nullptr) MakeCp(GetParam().next);
  if (GetParam().removeSync) std::filesystem::remove(dir.Path() / "cp" / "SiteInfo" / "sync3.txt");
  const std::string before = GetParam().next != nullptr ? File2() : std::string();
  const RunResult run = Run("auto a.hex --emulate box --chip KV5512 --rollnum --cp cp --trace");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, "--rollnum: rolling-code burning is off: ")) << run.err;
  EXPECT_TRUE(Has(run.err, GetParam().reason)) << run.err;
  EXPECT_FALSE(Has(run.err, "H2D")) << "a report went to the programmer";
  EXPECT_FALSE(Has(run.out, "需要写入字节数"));
  if (GetParam().next != nullptr) {
    EXPECT_EQ(File2(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Reasons, CliRollnumRefusalTest,
                         ::testing::Values(RefusalCase{"0x00002000", false, "outside [00001000, 00001FFF]"},
                                           RefusalCase{"0x00001A2B", true, "no RF sync code"},
                                           RefusalCase{nullptr, false, "cannot be read"}));

}  // namespace
}  // namespace quillon
