/*
 * Writes configuration texts into a temporary CP directory with `WriteCpConfig` and checks the
 * stored bytes, the messages and what is left in the folder. The writer only replaces files that
 * exist already, so a test first puts them there. A file is replaced as a whole through a
 * temporary file and a rename, and several tests guard what that could break: permissions, links,
 * leftovers and the old content after a failure. Some tests read the result back with the
 * fixture's `Parse()` to show that both directions agree. The last two tests cover how the stored
 * directory setting becomes a path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_directory.h"
#include "support/cp_fixture.h"
#include "support/file_size_limit.h"

namespace quillon {
namespace {

using Messages = std::vector<std::string>;
namespace fs = std::filesystem;

// Supplies the default texts and a write that must succeed, for tests whose subject lies
// elsewhere.
class CpWriteTest : public CpFixture {
 protected:
  // Copies the builder's entries 0 to 10. Entry 11, "Previous updated rollnum", has no text of its
  // own: the writer fills that line from entry 10.
  CpWrittenTexts Texts() const {
    CpWrittenTexts texts;
    for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = files.values[k];
    return texts;
  }
  // Writes `texts` into both files, which must take them.
  void WriteBoth(const CpWrittenTexts& texts) {
    const CpWriteResult result = WriteCpConfig(dir.Path(), texts, io);
    EXPECT_TRUE(result.file1Written && result.file2Written);
  }
};

TEST_F(CpWriteTest, WritesBothFilesByteForByte) {
  // Both files must exist beforehand, or the writer would refuse them. Their old content must be
  // gone entirely afterwards.
  dir.WriteFile("CP_Config_File1.txt", "old\r\n");
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", "old content that is longer than the new one?\r\n");
  CpWrittenTexts texts = Texts();
  // Lands in two lines of file 2, "Next rollnum" and "Previous updated rollnum".
  texts[10] = "6699";
  const CpWriteResult result = WriteCpConfig(dir.Path(), texts, io);
  EXPECT_TRUE(result.file1Written);
  EXPECT_TRUE(result.file2Written);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(testing::TempDir::ReadFile(CpFile1Path(dir.Path())),
            "Enable OTP writing: 1\r\nFirmware file to write: firmware.bin\r\n");
  EXPECT_EQ(File2Text(),
            "4_bytes_RF_syncode file: sync4.txt\r\n3_bytes_RF_syncode file: sync3.txt\r\n"
            "RF communication test Frequency 1: 2486\r\nRF communication test Frequency 2: 2487\r\n"
            "RF communication test Frequency 3: 2488\r\nOTP address to write rollnum: 1FF0\r\n"
            "Rollnum min: 0x00001000\r\nRollnum max: 0x00001FFF\r\nNext rollnum: 6699\r\n"
            "Previous updated rollnum: 6699\r\n");
  // The two trace lines end differently, the first with LF alone and the second with CR LF; the
  // comparison is exact.
  EXPECT_EQ(console.text,
            "\r\nWrite into Chip-Probing Config file: CP_Config_File1.txt\n"
            "\r\nWrite into Chip-Probing Config file: CP_Config_File2.txt\r\n");
}

TEST_F(CpWriteTest, WrittenFormReadsBackAsWritten) {
  files.WriteTo(dir);
  CpWrittenTexts texts = Texts();
  texts[1] = "fw with blanks.bin";
  texts[3] = "";  // empty stays empty
  // The text is stored as given, leading zero included, so the notation survives the round trip.
  // As octal it is 4096 + 2560 + 40 + 3 = 6699, or 0x1A2B, which lies within the default range.
  texts[10] = "015053";
  WriteBoth(texts);
  Parse();
  // Compares raw texts only, since the empty sync-code name makes file 2 incomplete at this point.
  // The name is filled in below before flags and typed values are checked.
  for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(config.raw[k], texts[k]) << k;
  EXPECT_EQ(config.raw[11], "015053");

  texts[3] = "sync3.txt";
  WriteBoth(texts);
  Parse();
  EXPECT_TRUE(config.cpFile1Ok && config.cpFile2Ok);
  EXPECT_EQ(config.values.nextRollnum, 015053U);
  EXPECT_EQ(config.values.nextRollnumRadix, 8);
}

TEST_F(CpWriteTest, MissingFileIsNotCreated) {
  // An empty file is enough: the writer asks for existence, not for content.
  dir.WriteFile("CP_Config_File1.txt", "");
  const CpWriteResult result = WriteCpConfig(dir.Path(), Texts(), io);
  EXPECT_TRUE(result.file1Written);
  EXPECT_FALSE(result.file2Written);
  EXPECT_EQ(prompter.messages, (Messages{"Warning: Failed to open file: CP_Config_File2.txt.\r\n"}));
  EXPECT_FALSE(std::filesystem::exists(CpFile2Path(dir.Path())));

  std::filesystem::remove(CpFile1Path(dir.Path()));
  prompter.messages.clear();
  EXPECT_FALSE(WriteCpConfig(dir.Path(), Texts(), io).file1Written);
  // Only the first message is compared, because file 2 is still absent and is reported too. The
  // message for file 1 has its own wording and ends with LF alone.
  EXPECT_EQ(prompter.messages.front(), "Warning: Failed to open/create file: CP_Config_File1.txt.\n");
  EXPECT_FALSE(std::filesystem::exists(CpFile1Path(dir.Path())));
}

TEST_F(CpWriteTest, UnwritableTextsAreRefusedByKeyAndLeaveTheFileAlone) {
  files.WriteTo(dir);
  const std::string before1 = testing::TempDir::ReadFile(CpFile1Path(dir.Path()));
  const std::string before2 = File2Text();
  CpWrittenTexts texts = Texts();
  // One character over the limit of 49. The other two values break different rules of file 2:
  // characters outside the code page, and a line end, which would turn one value into two lines.
  // Both are reported, so the checks go on after a first refusal, and a single bad value keeps its
  // whole file from being written.
  texts[1] = std::string(50, 'x');
  texts[2] = "码表.txt";
  texts[3] = "two\r\nlines";
  const CpWriteResult result = WriteCpConfig(dir.Path(), texts, io);
  EXPECT_FALSE(result.file1Written);
  EXPECT_FALSE(result.file2Written);
  EXPECT_EQ(prompter.messages,
            (Messages{"Warning: Value of \"Firmware file to write\" is longer than 49 characters; "
                      "CP_Config_File1.txt was not written.\r\n",
                      "Warning: Value of \"4_bytes_RF_syncode file\" holds characters that 8-bit text (ASCII) can "
                      "not hold; CP_Config_File2.txt was not written.\r\n",
                      "Warning: Value of \"3_bytes_RF_syncode file\" holds a line end; CP_Config_File2.txt was not "
                      "written.\r\n"}));
  EXPECT_EQ(testing::TempDir::ReadFile(CpFile1Path(dir.Path())), before1);
  EXPECT_EQ(File2Text(), before2);
}

TEST_F(CpWriteTest, TextsTheCodePageHoldsAreWrittenInIt) {
  codePage = CodePage("GBK");
  files.WriteTo(dir);
  CpWrittenTexts texts = Texts();
  texts[1] = "固件.bin";  // 6 characters, 8 bytes in GBK
  const CpWriteResult result = WriteCpConfig(dir.Path(), texts, io);
  EXPECT_TRUE(result.file1Written);
  // Reads the stored bytes, which must be GBK and not the UTF-8 of the text handed in; the parse
  // that follows turns them back.
  EXPECT_EQ(testing::TempDir::ReadFile(CpFile1Path(dir.Path())),
            "Enable OTP writing: 1\r\nFirmware file to write: \xB9\xCC\xBC\xFE.bin\r\n");
  Parse();
  EXPECT_EQ(config.raw[1], "固件.bin");
}

// The replacement is a new file, which would get default permissions unless the old ones were
// carried over. Mode 0640 lets the owner read and write and the group read.
TEST_F(CpWriteTest, FileReplacementKeepsPermissions) {
  files.WriteTo(dir);
  std::filesystem::permissions(CpFile2Path(dir.Path()), std::filesystem::perms(0640));
  WriteBoth(Texts());
  EXPECT_EQ(std::filesystem::status(CpFile2Path(dir.Path())).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  // No temporary file is left behind.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path() / "SiteInfo")) ++entries;
  EXPECT_EQ(entries, 3U);  // the configuration file and the two sync-code files
}

TEST_F(CpWriteTest, LinkedFileIsRewrittenThroughItsLink) {
  files.WriteTo(dir);
  const fs::path target = dir.WriteFile("shared/CP_Config_File2.txt", "old\r\n");
  fs::remove(CpFile2Path(dir.Path()));
  // A rename onto the link's own name would put a plain file in its place and leave the target
  // old. The write therefore has to go to the target, with the link kept.
  fs::create_symlink(target, CpFile2Path(dir.Path()));
  EXPECT_TRUE(WriteCpConfig(dir.Path(), Texts(), io).file2Written);
  EXPECT_TRUE(fs::is_symlink(CpFile2Path(dir.Path())));
  // Comparing with the builder's text works because its entries 10 and 11 are both 0x00001A2B, and
  // the writer puts entry 10 into both lines.
  EXPECT_EQ(testing::TempDir::ReadFile(target), files.File2());
}

// The temporary file of a replacement is always a new file of its own: a link or a file left under its name (by
// someone else, or by a crash) is never written through.
TEST_F(CpWriteTest, ReplacementNeverWritesThroughALeftoverTemporaryName) {
  files.WriteTo(dir);
  const fs::path outside = dir.WriteFile("outside/precious.txt", "precious\r\n");
  fs::path leftover = CpFile2Path(dir.Path());
  // Appends to the file name itself; `/=` would add a path component instead.
  leftover += ".quillon-new";
  fs::create_symlink(outside, leftover);
  EXPECT_TRUE(WriteCpConfig(dir.Path(), Texts(), io).file2Written);
  EXPECT_EQ(testing::TempDir::ReadFile(outside), "precious\r\n");
  EXPECT_EQ(testing::TempDir::ReadFile(CpFile2Path(dir.Path())), files.File2());
  EXPECT_FALSE(fs::is_symlink(CpFile2Path(dir.Path())));
  // The temporary file was renamed; none stays behind beside what lay there before.
  for (const auto& entry : fs::directory_iterator(CpFile2Path(dir.Path()).parent_path())) {
    const std::string name = entry.path().filename().string();
    // The planted link may stay under its exact name. Another name containing ".quillon" would be
    // a temporary file the writer left behind.
    EXPECT_TRUE(name.find(".quillon") == std::string::npos || name == "CP_Config_File2.txt.quillon-new") << name;
  }
}

// A rewrite that fails part-way (the file size limit stands for a full disk) keeps both files as they were.
TEST_F(CpWriteTest, FailedWriteLeavesBothFilesIntact) {
  dir.WriteFile("CP_Config_File1.txt", "old 1\r\n");
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", "old 2\r\n");
  CpWriteResult result;
  {
    // Both new texts are longer than 16 bytes, so either write fails part-way. The limit ends with
    // this block, and `result` is declared outside to be checked afterwards.
    const testing::FileSizeLimit fullDisk(16);
    result = WriteCpConfig(dir.Path(), Texts(), io);
  }
  EXPECT_FALSE(result.file1Written);
  EXPECT_FALSE(result.file2Written);
  EXPECT_EQ(prompter.messages, (Messages{"Warning: Failed to write file: CP_Config_File1.txt.\r\n",
                                         "Warning: Failed to write file: CP_Config_File2.txt.\r\n"}));
  EXPECT_EQ(testing::TempDir::ReadFile(CpFile1Path(dir.Path())), "old 1\r\n");
  EXPECT_EQ(File2Text(), "old 2\r\n");
  // Only file 2 was put into this folder, so a count of 1 shows that the failed write removed its
  // temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "SiteInfo"), {}), 1);
}

TEST(CpDirectoryTest, Resolution) {
  const std::filesystem::path cwd = "/work/line";
  struct Case {
    const char* stored;
    const char* resolved;
  };
  // Backslashes count as separators, and "." and ".." are resolved: "..\other\.\CP" from
  // /work/line gives /work/other/CP. An empty text means the working directory. An absolute path
  // stands for itself, and a text with a drive letter is kept unchanged, backslashes included.
  for (const Case& c : {Case{"", "/work/line"}, Case{".", "/work/line"}, Case{"CP", "/work/line/CP"},
                        Case{"CP\\Site A\\", "/work/line/CP/Site A"}, Case{"..\\other\\.\\CP", "/work/other/CP"},
                        Case{"/srv/cp", "/srv/cp"}, Case{"D:\\CP", "D:\\CP"}}) {
    EXPECT_EQ(ResolveCpDirectory(c.stored, cwd), std::filesystem::path(c.resolved)) << c.stored;
  }
}

// An unset path behaves like an empty one, and a relative path is taken from the process's current
// directory.
TEST(CpDirectoryTest, FromSettings) {
  MemorySettingsStore settings;
  EXPECT_EQ(ResolveCpDirectoryFromSettings(settings), std::filesystem::current_path());
  settings.SetString(kSettingCpConfigFilePath, "sub");
  EXPECT_EQ(ResolveCpDirectoryFromSettings(settings), std::filesystem::current_path() / "sub");
}

}  // namespace
}  // namespace quillon
