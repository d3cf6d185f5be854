/*
 * Writes small configuration files into a temporary directory, parses them and compares the
 * outcome with exact texts and numbers. A test changes entries of `files.values`, where 0 and 1
 * belong to file 1 and 2 to 11 to file 2, has the files written to `dir` and calls `Parse()`. The
 * results come back through shared fixture members: `config` holds raw texts, typed values and one
 * flag per file, `prompter` the findings shown to the user, `log` the files that did not open.
 * These members outlive a parse, so a test that parses more than once clears the messages or
 * relies on what stayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpconfig/cp_config_files.h"
#include "support/cp_fixture.h"

namespace quillon {
namespace {

using Messages = std::vector<std::string>;

class CpParseTest : public CpFixture {};

// The reference case: the other tests change one thing about these files. `raw` keeps the text as
// written, prefix and leading zeros included, while `values` holds the converted form. The OTP
// address is hexadecimal even without a prefix, so "1FF0" becomes 0x1FF0, whereas the radix of the
// next rollnum is taken from its notation.
TEST_F(CpParseTest, CompleteFilesGiveTypedValuesAndTraces) {
  files.WriteTo(dir);
  Parse();
  EXPECT_TRUE(config.cpFile1Ok);
  EXPECT_TRUE(config.cpFile2Ok);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(config.raw[0], "1");
  EXPECT_EQ(config.raw[11], "0x00001A2B");
  EXPECT_EQ(config.values.mode, 1U);
  EXPECT_EQ(config.values.firmwareFile, "firmware.bin");
  EXPECT_EQ(config.values.sync4File, "sync4.txt");
  EXPECT_EQ(config.values.sync3File, "sync3.txt");
  EXPECT_EQ(config.values.testFrequency, (std::array<std::uint32_t, 3>{2486, 2487, 2488}));
  EXPECT_EQ(config.values.otpAddress, 0x1FF0);
  EXPECT_EQ(config.values.rollnumMin, 0x1000U);
  EXPECT_EQ(config.values.rollnumMax, 0x1FFFU);
  EXPECT_EQ(config.values.nextRollnum, 0x1A2BU);
  EXPECT_EQ(config.values.nextRollnumRadix, 16);
  EXPECT_EQ(console.text,
            "\r\nRead Chip-Probing Config file: CP_Config_File1.txt\r\n"
            "Enable OTP writing: 1\r\nFirmware file to write: firmware.bin\r\n"
            "\r\nRead Chip-Probing Config file: CP_Config_File2.txt\r\n"
            "4_bytes_RF_syncode file: sync4.txt\r\n3_bytes_RF_syncode file: sync3.txt\r\n"
            "RF communication test Frequency 1: 2486\r\nRF communication test Frequency 2: 2487\r\n"
            "RF communication test Frequency 3: 2488\r\nOTP address to write rollnum: 1FF0\r\n"
            "Rollnum min: 0x00001000\r\nRollnum max: 0x00001FFF\r\nNext rollnum: 0x00001A2B\r\n"
            "Previous updated rollnum: 0x00001A2B\r\n"
            "\r\nRadix of \"Next rollnum\" in config file is 16.\r\n\r\n");
  // The tail lies just after the eighth line of file 2.
  ASSERT_TRUE(config.rollnumTail.has_value());
  // The offset counts bytes in the file as stored and points at the N of "Next rollnum"; `line` is
  // the line before it without its line end.
  const std::string file2 = File2Text();
  EXPECT_EQ(config.rollnumTail->offset, file2.find("Next rollnum"));
  EXPECT_EQ(config.rollnumTail->line, "Rollnum max: 0x00001FFF");
}

// With LF alone the eight lines before the tail are one byte shorter apiece, so the expected
// offset is 8 less than with CR LF. An offset counted in translated text would miss this.
TEST_F(CpParseTest, LfOnlyFilesReadTheSame) {
  files.lineEnd = "\n";
  files.WriteTo(dir);
  Parse();
  EXPECT_TRUE(config.cpFile1Ok && config.cpFile2Ok);
  EXPECT_EQ(config.values.nextRollnum, 0x1A2BU);
  ASSERT_TRUE(config.rollnumTail.has_value());
  EXPECT_EQ(config.rollnumTail->offset, File2Text().find("Next rollnum"));
}

// A null entry leaves the line out of the file. The second half drops one required key from either
// file, which lowers both flags; the findings come in key order, so key 1 is reported before key
// 10.
TEST_F(CpParseTest, MissingKeys) {
  files.values[11] = nullptr;  // "Previous updated rollnum" is not required
  files.WriteTo(dir);
  Parse();
  EXPECT_TRUE(config.cpFile2Ok);
  EXPECT_TRUE(prompter.messages.empty());

  files.values[10] = nullptr;
  files.values[1] = nullptr;
  files.WriteTo(dir);
  Parse();
  EXPECT_FALSE(config.cpFile1Ok);
  EXPECT_FALSE(config.cpFile2Ok);
  EXPECT_EQ(prompter.messages,
            (Messages{"Warning: ConfigFile_Parser() -- Missing parameter \"Firmware file to write\" in the "
                      "configuration file.\r\n",
                      "Warning: ConfigFile_Parser() -- Missing parameter \"Next rollnum\" in the configuration "
                      "file.\r\n"}));
}

TEST_F(CpParseTest, CommentNamingAKeyIsASyntaxErrorAndOtherLinesAreIgnored) {
  testing::TempDir& d = dir;
  files.WriteTo(d);
  // The first line names a key but has no colon, which gives the finding; the second has a colon
  // but no known key and is passed over. Neither spoils the real "Rollnum min" line further down,
  // so the value is still 0x1000.
  d.WriteFile("SiteInfo/CP_Config_File2.txt", "# Rollnum min was 5\r\nno key here: 5\r\n" + files.File2());
  Parse();
  EXPECT_EQ(prompter.messages, (Messages{"Warning: Syntex error - Can't find ':' in line Rollnum min!\r\n"}));
  EXPECT_TRUE(config.cpFile2Ok);
  EXPECT_EQ(config.values.rollnumMin, 0x1000U);
}

// The blank after the colon is optional, and tabs and spaces around the value go. The blank inside
// "my firmware.bin" belongs to the name and must stay.
TEST_F(CpParseTest, BlanksAroundValuesAreDropped) {
  files.WriteTo(dir);
  dir.WriteFile("CP_Config_File1.txt", "Enable OTP writing:2\r\nFirmware file to write:\t my firmware.bin  \r\n");
  Parse();
  EXPECT_EQ(config.raw[0], "2");
  EXPECT_EQ(config.raw[1], "my firmware.bin");
}

TEST_F(CpParseTest, OtpAddressForms) {
  struct Case {
    const char* text;
    std::uint16_t address;
    bool file2Ok;
  };
  // The address is cut to 16 bits before its range is checked. "14000" becomes 0x4000, which is
  // refused and reported as 4000; "12345" becomes 0x2345, which passes.
  for (const Case& c : {Case{"1FF0", 0x1FF0, true}, Case{"0x1FF0", 0x1FF0, true}, Case{"14000", 0x4000, false},
                        Case{"12345", 0x2345, true}}) {
    // The prompter collects messages over several parses, so without this a finding of one case
    // would be counted in the next.
    prompter.messages.clear();
    files.values[7] = c.text;
    files.WriteTo(dir);
    Parse();
    EXPECT_EQ(config.values.otpAddress, c.address) << c.text;
    EXPECT_EQ(config.cpFile2Ok, c.file2Ok) << c.text;
    if (!c.file2Ok) {
      EXPECT_EQ(prompter.messages,
                (Messages{"Warning: Value of \"OTP address to write rollnum\" out of range: 4000\r\n"}));
    }
  }
}

// Rollnums follow the C notation: a leading 0 means octal, 0x hexadecimal, anything else decimal.
// The three texts give 8, 16 and 10, so the next rollnum lies inside the range and the file
// passes, which it would not if "010" were read as ten.
TEST_F(CpParseTest, RollnumNotations) {
  files.values[8] = "010";
  files.values[9] = "0x10";
  files.values[10] = "10";
  files.WriteTo(dir);
  Parse();
  EXPECT_EQ(config.values.rollnumMin, 8U);
  EXPECT_EQ(config.values.rollnumMax, 16U);
  EXPECT_EQ(config.values.nextRollnum, 10U);
  EXPECT_EQ(config.values.nextRollnumRadix, 10);
  EXPECT_TRUE(config.cpFile2Ok);
}

TEST_F(CpParseTest, ValidationFindings) {
  struct Case {
    std::size_t key;
    const char* value;
    Messages messages;
    bool file1Ok;
    bool file2Ok;
  };
  // The cases stand on both sides of the limits: 2529 passes and 2530 does not, and 2399 passes
  // too. A next rollnum of 0xFFFFFFFF is accepted although it lies far above the maximum.
  const std::vector<Case> cases{
      {5, "2530", {"Warning: Value of \"RF communication test Frequency 2\" out of range: 2530\r\n"}, true, false},
      {4, "2399", {}, true, true},
      {6, "2529", {}, true, true},
      {0, "4", {"Warning: Value of \"Enable OTP writing\" out of range: 4\r\n"}, false, true},
      {10, "0xFFFFFFFF", {}, true, true},
      // Rollnum max + 1: the range is used up, which is the end of a lot, not a broken file.
      {10, "0x2000", {}, true, true},
      {10, "0x2001", {"Warning: Rollnum out of range: 00002001 is out of [00001000, 00001FFF]\r\n"}, true, false},
      {10, "0x0FFF", {"Warning: Rollnum out of range: 00000FFF is out of [00001000, 00001FFF]\r\n"}, true, false},
  };
  for (const Case& c : cases) {
    // A fresh builder per case keeps the wrong value of one case out of the next. The flags have
    // to be set anew by the parse as well: the first case ends with file 2 refused, the second
    // expects it accepted.
    testing::CpDirectoryBuilder variant;
    variant.values[c.key] = c.value;
    variant.WriteTo(dir);
    prompter.messages.clear();
    Parse();
    EXPECT_EQ(prompter.messages, c.messages) << c.key << "=" << c.value;
    EXPECT_EQ(config.cpFile1Ok, c.file1Ok) << c.key << "=" << c.value;
    EXPECT_EQ(config.cpFile2Ok, c.file2Ok) << c.key << "=" << c.value;
  }
}

// An empty text after the colon is treated like an absent line at parse time. The dialog path
// below gives other findings for the same empty mode.
TEST_F(CpParseTest, EmptyValueCountsAsMissing) {
  files.values[0] = "";
  files.WriteTo(dir);
  Parse();
  EXPECT_EQ(prompter.messages.front(),
            "Warning: ConfigFile_Parser() -- Missing parameter \"Enable OTP writing\" in the configuration file.\r\n");
  EXPECT_FALSE(config.cpFile1Ok);
}

// The dialog validates its box texts, where an empty mode reaches the checks.
TEST(CpValidateTest, EmptyTextsOfTheDialog) {
  testing::RecordingConsole console;
  testing::ScriptedPrompter prompter;
  testing::CpDirectoryBuilder files;
  CpRawValues raw;
  // The builder's default entries are non-null, as this conversion to strings requires.
  for (std::size_t k = 0; k < raw.size(); ++k) raw[k] = files.values[k];
  raw[0] = "";
  const CpValues values = ConvertCpConfig(raw, console);
  // Both flags go in as true, so the false in `file1Ok` is the work of the validation. The empty
  // mode is converted to -1, which explains the number in the first finding; the second reports
  // the empty text itself.
  bool file1Ok = true;
  bool file2Ok = true;
  EXPECT_FALSE(ValidateCpConfig(values, raw, file1Ok, file2Ok, prompter));
  EXPECT_FALSE(file1Ok);
  EXPECT_TRUE(file2Ok);
  EXPECT_EQ(prompter.messages, (Messages{"Warning: Value of \"Enable OTP writing\" out of range: -1\r\n",
                                         "Warning: Value can not be empty!\r\n"}));
}

// With the minimum 0x100 above the maximum 0x10, no next rollnum can fit: 0x50 is below the one
// and above the other. The range finding does not suppress the one about the next rollnum.
TEST_F(CpParseTest, InvertedRangeGivesTwoFindings) {
  files.values[8] = "0x100";
  files.values[9] = "0x10";
  files.values[10] = "0x50";
  files.WriteTo(dir);
  Parse();
  EXPECT_EQ(prompter.messages,
            (Messages{"Warning: Rollnum range error: [00000100, 00000010]\r\n",
                      "Warning: Rollnum out of range: 00000050 is out of [00000100, 00000010]\r\n"}));
  EXPECT_FALSE(config.cpFile2Ok);
}

TEST_F(CpParseTest, OneFileMissingSkipsTheChecksAndKeepsTheLastValues) {
  files.WriteTo(dir);
  Parse();
  ASSERT_EQ(config.values.nextRollnum, 0x1A2BU);
  std::filesystem::remove(CpFile1Path(dir.Path()));
  // File 2 now lacks two required keys, yet no finding is expected, because the check for missing
  // keys is skipped when one file did not open. The raw texts are still replaced, while the typed
  // values stay from the first parse: raw "0x5" stands beside the old 0x1000.
  files.values[10] = nullptr;
  files.values[2] = nullptr;
  files.values[8] = "0x5";
  // Only file 2 is rewritten here; `files.WriteTo(dir)` would bring back the removed file 1.
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", files.File2());
  Parse();
  EXPECT_EQ(log.Text(), "Warning: Failed to open file: CP_Config_File1.txt.\r\n");
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_FALSE(config.cpFile1Ok);
  EXPECT_TRUE(config.cpFile2Ok);
  EXPECT_EQ(config.values.rollnumMin, 0x1000U);  // not converted
  EXPECT_EQ(config.raw[8], "0x5");
}

TEST_F(CpParseTest, NeitherFileLogsBoth) {
  Parse();
  EXPECT_EQ(
      log.Text(),
      "Warning: Failed to open file: CP_Config_File1.txt.\r\nWarning: Failed to open file: CP_Config_File2.txt.\r\n");
  EXPECT_FALSE(config.cpFile1Ok || config.cpFile2Ok);
  EXPECT_FALSE(config.rollnumTail.has_value());
}

// A failed read differs from a failed open: it is told to the user through the prompter and stops
// the parse before conversion, so the typed values keep their initial zero.
TEST_F(CpParseTest, ReadErrorEndsTheParse) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder opens as a file only on POSIX systems; Windows refuses to open it at all";
#endif
  files.WriteTo(dir);
  std::filesystem::remove(CpFile2Path(dir.Path()));
  std::filesystem::create_directory(CpFile2Path(dir.Path()));  // opens, but cannot be read
  Parse();
  EXPECT_EQ(prompter.messages, (Messages{"Warning: Failed to open file.\r\n"}));
  EXPECT_TRUE(config.cpFile1Ok);
  EXPECT_TRUE(config.cpFile2Ok);             // as reached so far
  EXPECT_EQ(config.values.nextRollnum, 0U);  // nothing converted
}

TEST_F(CpParseTest, OverlongValueIsRefusedWithItsKey) {
  const std::string longName(50, 'f');
  // `files.values` holds plain pointers, so the string has to live until the files are written.
  files.values[1] = longName.c_str();
  files.WriteTo(dir);
  Parse();
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages.front(),
            "Warning: Value of \"Firmware file to write\" is longer than 49 characters.\r\n");
  EXPECT_FALSE(config.cpFile1Ok);
  EXPECT_TRUE(config.cpFile2Ok);
  EXPECT_EQ(config.raw[1], "");

  // The longest accepted length. The refused value of 50 characters left its raw text empty rather
  // than cut to 49.
  const std::string fits(49, 'f');
  files.values[1] = fits.c_str();
  files.WriteTo(dir);
  prompter.messages.clear();
  Parse();
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(config.raw[1], fits);
}

TEST_F(CpParseTest, RollnumMaxOutsideFile2MarksNoTail) {
  files.WriteTo(dir);
  // Keys are recognised in either file, so the maximum is still read from here. The tail however
  // marks a place in file 2 and needs the "Rollnum max" line there; without it no offset is given.
  dir.WriteFile("CP_Config_File1.txt", files.File1() + "Rollnum max: 0x00001FFF\r\n");
  files.values[9] = nullptr;
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", files.File2());
  Parse();
  EXPECT_EQ(config.raw[9], "0x00001FFF");
  EXPECT_FALSE(config.rollnumTail.has_value());
}

TEST_F(CpParseTest, LaterLineReplacesEarlierAndTheEndOfFileMarkEndsTheText) {
  files.WriteTo(dir);
  // Three values compete: 0x1A2B from the builder, 0x1A30 after it, which wins, and 0x1A40 behind
  // the byte 0x1A, which is not read. The escape ends before the N, as that is no hexadecimal
  // digit.
  dir.WriteFile("SiteInfo/CP_Config_File2.txt",
                files.File2() + "Next rollnum: 0x00001A30\r\n\x1ANext rollnum: 0x00001A40\r\n");
  Parse();
  EXPECT_EQ(config.values.nextRollnum, 0x1A30U);
}

TEST_F(CpParseTest, ValuesInTheCodePageReadAsUtf8) {
  codePage = CodePage("GBK");
  files.WriteTo(dir);
  // The four escaped bytes are two GBK characters. They are decoded with the fixture's code page,
  // so the typed value is UTF-8.
  dir.WriteFile("CP_Config_File1.txt", "Enable OTP writing: 1\r\nFirmware file to write: \xB9\xCC\xBC\xFE.bin\r\n");
  Parse();
  EXPECT_EQ(config.values.firmwareFile, "固件.bin");
}

// A lone CR (no line end of its own) in front of the key: the colon after the key is still found and the value is
// the text after it with the CR removed.
TEST_F(CpParseTest, StrayCarriageReturnBeforeTheKeyKeepsTheValue) {
  files.WriteTo(dir);
  // The second line has a lone CR inside its value; it is removed and does not split the line,
  // giving "fw.bin".
  dir.WriteFile("CP_Config_File1.txt", "\rEnable OTP writing: 2\r\nFirmware file to write: fw\r.bin\r\n");
  Parse();
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(config.raw[0], "2");
  EXPECT_EQ(config.raw[1], "fw.bin");
  EXPECT_TRUE(config.cpFile1Ok);
}

}  // namespace
}  // namespace quillon
