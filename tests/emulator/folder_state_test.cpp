/*
 * Checks what loading a box folder creates, accepts and refuses. A good folder is driven through a
 * BoxClient, whose answers show which settings took effect; a bad one goes through LoadError,
 * which returns the text a failed load leaves. Errors in a malformed ini file must start with its
 * path and line number, so that the user can find the spot. The last tests cover saving: a failed
 * save blocks the next open, and a chip that was only read is not written again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/box_client.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

// The folder that holds a box: emulator.ini, memory.bin, state.ini; defaults and errors.
namespace quillon::testing {
namespace {

namespace fs = std::filesystem;

// A load that succeeds fails the test here but does not stop it, so the caller's own checks on the
// text still run.
std::string LoadError(const fs::path& folder) {
  std::string error;
  const auto transport = MakeEmulatorTransport(folder, error);
  EXPECT_EQ(transport, nullptr);
  return error;
}

TEST(FolderState, MissingFolderIsCreatedWithABlankKv5512) {
  TempDir dir;
  // Neither of the two levels exists yet, so the load has to create the parent folder too.
  const fs::path folder = dir.Path() / "new" / "box";
  {
    // The inner scope ends the box before its files are looked at.
    BoxClient box(folder);
    ASSERT_TRUE(box.Opened());
    EXPECT_EQ(box.Exchange(BuildRequest(kCmd, 0x02))[kAnsPayload], 1);
    EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 1);
  }
  const std::string memory = TempDir::ReadFile(folder / "memory.bin");
  // Blank OTP cells are 0x00, so the file is 32768 zero bytes.
  EXPECT_EQ(memory, std::string(32 * 1024, '\0'));
  EXPECT_TRUE(fs::exists(folder / "state.ini"));
  // The written emulator.ini is a commented template that loads to the same defaults.
  const std::string ini = TempDir::ReadFile(folder / "emulator.ini");
  EXPECT_NE(ini.find("model = KV5512\r\n"), std::string::npos);
  EXPECT_NE(ini.find("# report_delay_us"), std::string::npos);
}

TEST(FolderState, MissingKeysTakeTheirDefaults) {
  TempDir dir;
  dir.WriteFile("emulator.ini", "# nothing set\r\n\r\n; still nothing\r\n");
  BoxClient box(dir.Path());
  EXPECT_EQ(box.Exchange(BuildRequest(kCmd, 0x02))[kAnsPayload], 1);
  const Answer id = box.Exchange(BuildRequest(kCmd, 0x04));
  // The id is sent high byte first: 0x55 * 256 + 0x12 = 0x5512.
  EXPECT_EQ(id[kAnsPayload] * 256 + id[kAnsPayload + 1], 0x5512);
  const Answer version = box.Exchange(BuildRequest(kCmd, 0x03));
  // The length byte includes the 4 bytes before the payload, so the 11 characters give a length of
  // 15 and the text ends at that offset.
  EXPECT_EQ(std::string(version.begin() + 4, version.begin() + version[kAnsLength]), "QPB-EMU 1.0");
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x09))[kAnsFlags], 0);
  // Writing still works after the lock above, and 0x00 leaves OTP cells as they are. A write takes
  // a data report and an end marker, so about 100 reports pass here.
  for (int exchange = 0; exchange < 50; ++exchange) ASSERT_TRUE(box.Write(0, {0x00}));  // never silent
}

TEST(FolderState, CrLfCommentsByteOrderMarkAndCaseAreAccepted) {
  TempDir dir;
  // Covers a byte order mark, blanks round keys and values, mixed letter case, mixed line ends and
  // a decimal number. The semicolon and the hash sign inside the firmware version must survive,
  // because they mark a comment only at the start of a line.
  dir.WriteFile("emulator.ini",
                "\xEF\xBB\xBF# box for the line test\r\n"
                "  Model =  xf8m01  \r\n"
                "; a comment\r\n"
                "\r\n"
                "CHIP_ID=4660\r\n"
                "deny = Lock ,get-chip-id\n"
                "firmware_version = V 1.2; #3\r\n");
  BoxClient box(dir.Path());
  // XF8M01 answers 0x81 where a KV5512 answers 1, so the model line was understood in spite of its
  // spacing and lower case.
  EXPECT_EQ(box.Exchange(BuildRequest(kCmd, 0x02))[kAnsPayload], 0x81);
  EXPECT_EQ(box.Exchange(BuildRequest(kCmd, 0x04))[kAnsFlags] & 1, 1);
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x09))[kAnsFlags] & 1, 1);
  const Answer version = box.Exchange(BuildRequest(kCmd, 0x03));
  EXPECT_EQ(std::string(version.begin() + 4, version.begin() + version[kAnsLength]), "V 1.2; #3");
}

// One bad emulator.ini. The name becomes part of the test's name, the line counts from 1 with
// comments and blank lines included, and mentions is a piece of text the error must contain.
struct MalformedCase {
  const char* name;
  const char* ini;
  int line;
  const char* mentions;
};

class MalformedIni : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedIni, ErrorNamesTheFileAndLine) {
  TempDir dir;
  dir.WriteFile("emulator.ini", GetParam().ini);
  const std::string error = LoadError(dir.Path());
  const std::string where = (dir.Path() / "emulator.ini").string() + ":" + std::to_string(GetParam().line) + ": ";
  // Searching backwards from position 0 can match only at the start, so this tests that the error
  // begins with the path and line.
  EXPECT_EQ(error.rfind(where, 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedIni,
    ::testing::Values(MalformedCase{"UnknownModel", "model = KV9999\n", 1, "KV9999"},
                      MalformedCase{"UnknownKey", "# c\r\n\r\nmodle = KV5512\r\n", 3, "modle"},
                      MalformedCase{"NoEquals", "model = KV5512\nsilent_after 5\n", 2, "silent_after 5"},
                      MalformedCase{"EmptyKey", " = 5\n", 1, "key"},
                      MalformedCase{"Repeated", "model = KV5512\r\nchip_id = 1\r\nmodel = KV5520\r\n", 3, "model"},
                      MalformedCase{"ChipIdTooWide", "chip_id = 0x10000\n", 1, "0x10000"},
                      MalformedCase{"ChipIdNotANumber", "chip_id = 12ab\n", 1, "12ab"},
                      MalformedCase{"UnknownDenyName", "deny = lock, frobnicate\n", 1, "frobnicate"},
                      MalformedCase{"EmptyDenyItem", "deny = lock,,mem-read\n", 1, "\"\""},
                      MalformedCase{"NegativeCount", "silent_after = -1\n", 1, "-1"},
                      MalformedCase{"EmptyCount", "unplug_after =\n", 1, "number"},
                      MalformedCase{"NotABool", "drop_write_end = maybe\n", 1, "maybe"},
                      MalformedCase{"ResultOfDataCommand", "result.mem-read = 1\n", 1, "mem-read"},
                      MalformedCase{"ResultTooBig", "result.lock = 256\n", 1, "256"},
                      MalformedCase{"CorruptNotAnAddress", "corrupt = 0x10, zz\n", 1, "zz"},
                      MalformedCase{"CorruptBeyondMemory", "corrupt = 0x8000\nmodel = KV5512\n", 1, "32768"},
                      MalformedCase{"DelayNotANumber", "report_delay_us = 1e6\n", 1, "1e6"},
                      MalformedCase{"SplitOfZero", "split_answers = 0\n", 1, "1 to 52"},
                      MalformedCase{"SplitAboveOneReport", "split_answers = 53\n", 1, "53"},
                      MalformedCase{"ShortOfAWholeReport", "short_answers = 64\n", 1, "1 to 63"},
                      MalformedCase{"StuckBitsWithoutMask", "stuck_bits = 0x10\n", 1, "ADDRESS:MASK"},
                      MalformedCase{"StuckBitsBeyondMemory", "stuck_bits = 0x8000:1\n", 1, "32768"},
                      MalformedCase{"SilentTimeOutTooLong", "silent_timeout_ms = 3600001\n", 1, "3600001"},
                      MalformedCase{
                          "VersionTooLong",
                          "\nfirmware_version = 0123456789012345678901234567890123456789012345678901234567890\n", 2,
                          "61 bytes"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FolderState, MemoryFileOfTheWrongSizeIsAnError) {
  TempDir dir;
  dir.WriteFile("emulator.ini", "model = XF8M01\n");
  dir.WriteFile("memory.bin", std::string(32 * 1024, '\0'));  // left from a KV5512
  const std::string error = LoadError(dir.Path());
  EXPECT_NE(error.find((dir.Path() / "memory.bin").string()), std::string::npos) << error;
  // The model is named because it decides the size the file must have: 1 MiB here, against the 32
  // KiB found.
  EXPECT_NE(error.find("XF8M01"), std::string::npos) << error;
}

TEST(FolderState, MalformedStateFileNamesItsLine) {
  TempDir dir;
  dir.WriteFile("state.ini", "# state\nlocked = perhaps\n");
  const std::string error = LoadError(dir.Path());
  EXPECT_EQ(error.rfind((dir.Path() / "state.ini").string() + ":2: ", 0), 0u) << error;
}

TEST(FolderState, FailedSaveKeepsTheBoxFromOpeningAgain) {
  TempDir dir;
  BoxClient box(dir.Path());
  // Changes the chip, so that Close has something to save.
  ASSERT_TRUE(box.Write(0, {0x01}));
  {
    // The limit ends with this scope, so the refused Open below comes from the failed save and not
    // from a limit still in force.
    const testing::FileSizeLimit fullDisk(16);  // the save cannot write its new file
    box.Transport().Close();
  }
  EXPECT_FALSE(box.Transport().Open(kProgrammerVendorId, kProgrammerProductId));
  EXPECT_NE(box.Transport().LastError().find("could not be saved"), std::string::npos) << box.Transport().LastError();
}

TEST(FolderState, UnchangedChipIsNotRewritten) {
  TempDir dir;
  { BoxClient first(dir.Path()); }
  const auto written = fs::last_write_time(dir.Path() / "memory.bin");
  // Setting the time back by an hour makes a rewrite visible even where file times are coarse and
  // the whole test fits into one tick.
  fs::last_write_time(dir.Path() / "memory.bin", written - std::chrono::hours(1));
  {
    BoxClient reader(dir.Path());
    // Neither reading nor blank checking may mark the chip as changed.
    reader.Read(0, 16);
    reader.Exchange(BuildRequest(kMem, 0x0C));
  }
  EXPECT_EQ(fs::last_write_time(dir.Path() / "memory.bin"), written - std::chrono::hours(1));
}

}  // namespace
}  // namespace quillon::testing
