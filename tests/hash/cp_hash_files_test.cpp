/*
 * Checks the MD5 lists kept in the Hash folder of a CP folder. GenerateCpHashes writes a list for
 * the checked panel entries and VerifyCpHashes compares the data files with those lists; both
 * report through status texts, prompter messages and the hashOk flags, which carry over from call
 * to call. Sync code files must pass a format check before a list is made. CpHashFilePath maps
 * entry names to list paths and refuses those that leave the folder. UpdateFile2HashLines brings
 * the list of CP_Config_File2.txt back in step after its last lines change.
 */
#include "hash/cp_hash_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hash_fakes.h"
#include "hash/md5_hasher.h"
#include "support/cp_fixture.h"

namespace quillon {
namespace {

using Messages = std::vector<std::string>;
namespace fs = std::filesystem;

// Sets up a CP folder with its configuration files, a firmware file and names for the two sync
// code files. Which entries are checked is left at the panel's defaults, so a test that needs
// others sets panel.checked itself.
class CpHashTest : public CpFixture {
 protected:
  // Starts at 1000 and never advances, so elapsed times come out as 0s.
  testing::TickingSecondsClock seconds{1000, 0};
  // Built from seconds, so it has to stay declared after it.
  CpHashSeams seams{prompter, seconds, codePage};
  PlainCpHashPanel panel;
  // Handed to each call and changed there, so a flag set by one call is still in force for the
  // next.
  CpHashFlags hashOk = kCpHashFlagsAtStart;

  void SetUp() override {
    files.WriteTo(dir, 4);
    // 300 bytes give a firmware list of two lines, which the first test counts by file size.
    dir.WriteFile("firmware.bin", std::string(300, '\x5A'));
    panel.names[Index(CpHashEntry::Firmware)] = "firmware.bin";
    panel.names[Index(CpHashEntry::Sync4)] = "sync4.txt";
    panel.names[Index(CpHashEntry::Sync3)] = "sync3.txt";
  }
  fs::path Hash(const char* name) const { return dir.Path() / "Hash" / name; }
  // Collects the texts in entry order: File1, Firmware, File2, Sync4, Sync3.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> texts;
    for (const auto& target : panel.status) texts.push_back(target.text);
    return texts;
  }
};

TEST_F(CpHashTest, GenerateThenVerifyTheDefaultEntries) {
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_TRUE(prompter.messages.empty());
  // A list line is 32 hex digits with CR LF, 34 bytes, so the size tells the number of lines: 68
  // bytes are two and 340 bytes are ten.
  EXPECT_EQ(testing::TempDir::ReadFile(Hash("CP_Config_File1.md5")).size(), 2U * 34);
  EXPECT_EQ(testing::TempDir::ReadFile(Hash("firmware.md5")).size(), 2U * 34);
  EXPECT_EQ(testing::TempDir::ReadFile(Hash("CP_Config_File2.md5")).size(), 10U * 34);
  // The sync code entries are unchecked by default: they get no list and no status text, and their
  // flags stay as they were.
  EXPECT_FALSE(fs::exists(Hash("sync4.md5")));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"100%, 0s", "100%, 0s", "100%, 0s", "", ""}));
  EXPECT_EQ(panel.shown, kCpHashFlagsAtStart);
  EXPECT_EQ(panel.redraws, 1);

  VerifyCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"√, 0s", "√, 0s", "√, 0s", "", ""}));
  EXPECT_EQ(hashOk, kCpHashFlagsAtStart);
}

TEST_F(CpHashTest, VerifyWithoutHashFolderTurnsAllRed) {
  VerifyCpHashes(dir.Path(), panel, hashOk, seams);
  // A failure does not end the run, so all three checked entries bring a message. The firmware
  // message has its own opening words.
  const std::string prefix = "Verification fails: MD5 file not found: \r\n\r\n";
  EXPECT_EQ(prompter.messages,
            (Messages{prefix + Hash("CP_Config_File1.md5").string(),
                      "Hash verification fails: MD5 file not found: \r\n\r\n" + Hash("firmware.md5").string(),
                      prefix + Hash("CP_Config_File2.md5").string()}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"X, 0s", "X, 0s", "X, 0s", "", ""}));
  // A missing list counts as a failure for the checked entries, while the two unchecked ones keep
  // their true.
  EXPECT_EQ(panel.shown, (CpHashFlags{false, false, false, true, true}));
}

TEST_F(CpHashTest, FailedGenerationIsNeverGreen) {
  fs::remove(dir.Path() / "firmware.bin");
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_EQ(prompter.messages, (Messages{"File not found: \r\n\r\n" + (dir.Path() / "firmware.bin").string()}));
  // The entry after the missing firmware file is still processed; only the firmware flag falls.
  EXPECT_EQ(panel.shown, (CpHashFlags{true, false, true, true, true}));
  EXPECT_FALSE(fs::exists(Hash("firmware.md5")));

  // A list that cannot be created: its path is taken by a folder.
  dir.WriteFile("firmware.bin", "x");
  fs::remove(Hash("CP_Config_File1.md5"));
  fs::create_directories(Hash("CP_Config_File1.md5"));
  prompter.messages.clear();
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_EQ(prompter.messages.size(), 1U);
  // The firmware flag returns to true because its file is back, while File1 loses the one it had
  // from the first run.
  EXPECT_EQ(panel.shown, (CpHashFlags{false, true, true, true, true}));
}

TEST_F(CpHashTest, UncheckedEntriesKeepTheirFlags) {
  // Only File2 is checked below. Entry 0 starts false and has to stay false, and entry 1 has to
  // stay true, whatever the two calls find.
  hashOk = {false, true, true, false, true};
  panel.checked = {false, false, true, false, false};
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  VerifyCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_EQ(hashOk, (CpHashFlags{false, true, true, false, true}));
  EXPECT_FALSE(fs::exists(Hash("CP_Config_File1.md5")));
}

TEST_F(CpHashTest, SyncCodeFilesPassTheFormatCheckFirst) {
  panel.checked = {false, false, false, true, true};
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(panel.status[3].text, "100%, 0s");
  EXPECT_EQ(testing::TempDir::ReadFile(Hash("sync3.md5")).size(), 4U * 34);
  VerifyCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_EQ(hashOk, kCpHashFlagsAtStart);

  dir.WriteFile("SiteInfo/sync4.txt", "A1B2C3D4\r\n1234567G\r\n");
  // Without this, the list from the first pass would hide whether the failed run wrote one.
  fs::remove(Hash("sync4.md5"));
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  const std::string path = (dir.Path() / "SiteInfo" / "sync4.txt").string();
  EXPECT_EQ(prompter.messages, (Messages{"Format checking fails: Illegal characters in string.\n\n" + path +
                                         "\n\nLine = 2\nstring = 1234567G"}));
  EXPECT_EQ(panel.status[3].text, "X, 0s");
  EXPECT_FALSE(hashOk[3]);
  // Entries are judged separately: sync3.txt is unchanged and still passes.
  EXPECT_TRUE(hashOk[4]);
  EXPECT_FALSE(fs::exists(Hash("sync4.md5")));
}

TEST_F(CpHashTest, FormatCheckFindings) {
  testing::RecordingTextTarget status;
  // The content goes into the file, codeBytes is the expected code size at two hex digits a byte,
  // and result is the number of codes found, or 0 when the check fails.
  struct Case {
    std::string content;
    int codeBytes;
    std::uint32_t result;
    std::vector<std::string> findings;  // "finding|line|string"
  };
  // Eight lines, of which the seventh has 6 digits in place of 8.
  std::string seventhShort;
  for (int i = 1; i <= 8; ++i) seventhShort += i == 7 ? "A1B2C3\r\n" : "A1B2C3D4\r\n";
  const std::vector<Case> cases{
      {seventhShort, 4, 0, {"Line lengths are not the same.|7|A1B2C3", "Line lengths are not the same.|7|A1B2C3"}},
      {"A1B2C3\r\nD4E5F6\r\n", 4, 0, {"Line lengths are not the same.|1|A1B2C3"}},
      {"A1B2C3\r\nD4E5F6\r\n", 3, 2, {}},
      {"A1B2C3\nD4E5F6", 3, 2, {}},
      {"A1B2C3\r\n\r\n",
       3,
       0,
       {"Line lengths are not the same.|2|", "Line lengths are not the same.|2|", "Illegal characters in string.|2|"}},
  };
  const fs::path path = dir.Path() / "codes.txt";
  for (const Case& c : cases) {
    dir.WriteFile("codes.txt", c.content);
    prompter.messages.clear();
    EXPECT_EQ(CheckCodeListFormat(path, c.codeBytes, status, seams), c.result) << c.content;
    Messages expected;
    // Splits a finding at its two bars. When it ends in a bar, as for the empty line, the last
    // part is an empty string, since substr may start at the very end of the text.
    for (const std::string& finding : c.findings) {
      const std::size_t bar1 = finding.find('|');
      const std::size_t bar2 = finding.find('|', bar1 + 1);
      expected.push_back("Format checking fails: " + finding.substr(0, bar1) + "\n\n" + path.string() + "\n\nLine = " +
                         finding.substr(bar1 + 1, bar2 - bar1 - 1) + "\nstring = " + finding.substr(bar2 + 1));
    }
    EXPECT_EQ(prompter.messages, expected) << c.content;
    EXPECT_EQ(status.Last(), c.result != 0 ? "√, 0s" : "X, 0s") << c.content;
  }
  prompter.messages.clear();
  dir.WriteFile("codes.txt", "");
  EXPECT_EQ(CheckCodeListFormat(path, 4, status, seams), 0U);
  EXPECT_EQ(prompter.messages, (Messages{"File is empty: \r\n\r\n" + path.string()}));
  EXPECT_EQ(status.Last(), "X, 0s");
  // Bytes, but no line before the end-of-file mark: no code at all, so no pass either.
  prompter.messages.clear();
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows and would swallow the code.
  dir.WriteFile("codes.txt",
                "\x1A"
                "A1B2C3D4\r\n");
  EXPECT_EQ(CheckCodeListFormat(path, 4, status, seams), 0U);
  EXPECT_EQ(prompter.messages, (Messages{"File is empty: \r\n\r\n" + path.string()}));
  EXPECT_EQ(status.Last(), "X, 0s");
  // The messages are not cleared before this call, so the check below looks at the newest one
  // only.
  EXPECT_EQ(CheckCodeListFormat(dir.Path() / "none.txt", 4, status, seams), 0U);
  EXPECT_EQ(prompter.messages.back(), "File not found: \r\n\r\n" + (dir.Path() / "none.txt").string());
  EXPECT_EQ(status.Last(), "X, 0s");
}

TEST_F(CpHashTest, FormatCheckShowsProgressEveryThousandLines) {
  std::string list;
  for (int i = 0; i < 2500; ++i) list += "A1B2C3D4\r\n";
  dir.WriteFile("codes.txt", list);
  testing::RecordingTextTarget status;
  // The clock starts at 50 and moves on by 1 with each reading, so the texts show 1s, 2s and 3s.
  // One more reading in the format check would change these numbers.
  testing::TickingSecondsClock ticking(50, 1);
  const CpHashSeams tickingSeams{prompter, ticking, codePage};
  EXPECT_EQ(CheckCodeListFormat(dir.Path() / "codes.txt", 4, status, tickingSeams), 2500U);
  EXPECT_EQ(status.texts, (std::vector<std::string>{"40%, 1s", "80%, 2s", "√, 3s"}));
}

// Mapping a name works on the path text alone, so /cp does not have to exist.
TEST(CpHashPathTest, HashFilesStayInsideTheHashFolder) {
  const fs::path cp = "/cp";
  struct Case {
    CpHashEntry entry;
    const char* name;
    const char* path;  // nullptr: refused
  };
  // The two configuration entries ignore the given name. For the others a backslash separates
  // folders, and only the last extension gives way to .md5: fw.hex.bin becomes fw.hex.md5, and the
  // dot in rel.v2 is left alone. A step up is worked out as long as the result stays in Hash.
  // Names that climb out, or that start with a slash, a backslash or a drive letter, are refused.
  const std::vector<Case> cases{
      {CpHashEntry::File1, "ignored", "/cp/Hash/CP_Config_File1.md5"},
      {CpHashEntry::File2, "", "/cp/Hash/CP_Config_File2.md5"},
      {CpHashEntry::Firmware, "fw.bin", "/cp/Hash/fw.md5"},
      {CpHashEntry::Firmware, "fw", "/cp/Hash/fw.md5"},
      {CpHashEntry::Firmware, "rel.v2\\fw", "/cp/Hash/rel.v2/fw.md5"},
      {CpHashEntry::Firmware, "sub\\..\\fw.hex.bin", "/cp/Hash/fw.hex.md5"},
      {CpHashEntry::Sync4, "codes\\sync4.txt", "/cp/Hash/codes/sync4.md5"},
      {CpHashEntry::Firmware, "..\\fw.bin", nullptr},
      {CpHashEntry::Sync3, "..\\..\\etc\\passwd", nullptr},
      {CpHashEntry::Firmware, "/etc/fw.bin", nullptr},
      {CpHashEntry::Firmware, "\\fw.bin", nullptr},
      {CpHashEntry::Firmware, "D:\\fw.bin", nullptr},
  };
  for (const Case& c : cases) {
    const auto path = CpHashFilePath(cp, c.entry, c.name);
    if (c.path == nullptr) {
      EXPECT_FALSE(path.has_value()) << c.name;
    } else {
      ASSERT_TRUE(path.has_value()) << c.name;
      EXPECT_EQ(*path, fs::path(c.path)) << c.name;
    }
  }
}

TEST_F(CpHashTest, NamesLeadingOutOfTheHashFolderAreRefused) {
  panel.names[Index(CpHashEntry::Firmware)] = "..\\..\\outside.bin";
  dir.WriteFile("../outside.bin", "data");  // the data file itself may be read; no list is written for it
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  EXPECT_EQ(prompter.messages, (Messages{"Hash file refused: \"..\\..\\outside.bin\" would lie outside the Hash "
                                         "folder: \r\n\r\n" +
                                         (dir.Path() / "Hash").string()}));
  EXPECT_EQ(panel.status[1].text, "X, 0s");
  EXPECT_FALSE(hashOk[1]);
  // Two steps up from Hash is the folder that holds the CP folder, which is where the list would
  // have gone.
  EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "outside.md5"));
  // This file lies beside the temporary folder, not in it, so the test removes it itself.
  fs::remove(dir.Path().parent_path() / "outside.bin");
}

// Two entries whose names map to one hash file: the earlier entry keeps it, the later one is refused by name in
// generation (nothing overwritten) and in verification (a clash, not a mismatch).
TEST_F(CpHashTest, EntriesSharingAHashFileAreRefused) {
  // The first two fields are the names put into the panel. The refused entry is the one that later
  // describes, and its flag and status must show the failure.
  struct Case {
    const char* firmware;
    const char* sync4;
    const char* earlier;  // as the message names the entry that keeps the file
    const char* later;
    CpHashEntry refused;
    const char* hashFile;
  };
  // Names clash when they are equal without their extension: KV5512.bin and KV5512.txt both give
  // KV5512.md5. In the third case the firmware runs into the fixed list name of
  // CP_Config_File1.txt and is itself the later entry. The fourth pair differs only in letter case
  // and still clashes, and the message shows the path in the later entry's spelling.
  const Case cases[] = {
      {"KV5512.bin", "KV5512.txt", "\"Firmware file to write\" (KV5512.bin)",
       "\"4_bytes_RF_syncode file\" (KV5512.txt)", CpHashEntry::Sync4, "KV5512.md5"},
      {"sync4.txt", "sync4.txt", "\"Firmware file to write\" (sync4.txt)", "\"4_bytes_RF_syncode file\" (sync4.txt)",
       CpHashEntry::Sync4, "sync4.md5"},
      {"CP_Config_File1.hex", "sync4.txt", "CP_Config_File1.txt", "\"Firmware file to write\" (CP_Config_File1.hex)",
       CpHashEntry::Firmware, "CP_Config_File1.md5"},
      {"fw.bin", "cp_config_file2.txt", "SiteInfo\\CP_Config_File2.txt",
       "\"4_bytes_RF_syncode file\" (cp_config_file2.txt)", CpHashEntry::Sync4, "cp_config_file2.md5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later);
    // Removes the lists of the case before, so that they cannot make this one verify.
    fs::remove_all(dir.Path() / "Hash");
    dir.WriteFile(c.firmware, std::string(300, '\x5A'));
    dir.WriteFile(std::string("SiteInfo/") + c.sync4, "A1B2C3D4\r\n11223344\r\n");
    panel.names[Index(CpHashEntry::Firmware)] = c.firmware;
    panel.names[Index(CpHashEntry::Sync4)] = c.sync4;
    panel.checked = {true, true, true, true, false};
    prompter.messages.clear();
    hashOk = kCpHashFlagsAtStart;
    GenerateCpHashes(dir.Path(), panel, hashOk, seams);
    const fs::path shared = Hash(c.hashFile);
    // Generation and verification open with the same text and differ only in the closing sentence.
    const std::string clash = "Hash file clash: " + std::string(c.earlier) + " and " + c.later +
                              " map to the same hash file: \r\n\r\n" + shared.string() + "\r\n\r\n";
    EXPECT_EQ(prompter.messages,
              (Messages{clash + "No hash file was written for " + c.later + "; rename one of the two files."}));
    EXPECT_FALSE(hashOk[Index(c.refused)]);
    EXPECT_EQ(panel.status[Index(c.refused)].text, "X, 0s");

    prompter.messages.clear();
    VerifyCpHashes(dir.Path(), panel, hashOk, seams);
    EXPECT_EQ(prompter.messages, (Messages{clash + c.later + " cannot be verified; rename one of the two files."}));
    CpHashFlags expected = kCpHashFlagsAtStart;
    expected[Index(c.refused)] = false;
    EXPECT_EQ(hashOk, expected);  // the entry that keeps the file still verifies
  }
}

// Adds the steps for replacing the end of the File2 list: Rewrite changes the data file, Update
// changes the list, and File2Verifies compares the two.
class File2HashTailTest : public CpHashTest {
 protected:
  // Changes only the data file, so a list made earlier is out of date until Update runs.
  void Rewrite(const std::string& value) {
    files.values[10] = value.c_str();
    files.values[11] = value.c_str();
    dir.WriteFile("SiteInfo/CP_Config_File2.txt", files.File2());
  }
  // The first `kept` lines copied, then the two rolling-code lines written anew, as a write-back of the tail does.
  bool Update(const std::string& value, std::uint32_t kept = 8) {
    // A line with a number keeps the hash already listed at that index, counted from 0; a line
    // without one is hashed from its text. By default 8 kept and 2 new lines make up the ten lines
    // of the file.
    std::vector<File2HashLine> lines;
    for (std::uint32_t line = 0; line < kept; ++line) lines.push_back(File2HashLine{line, {}});
    lines.push_back(File2HashLine{std::nullopt, "Next rollnum: " + value});
    lines.push_back(File2HashLine{std::nullopt, "Previous updated rollnum: " + value});
    return UpdateFile2HashLines(dir.Path(), lines, prompter, codePage);
  }
  // Leaves File2 as the only checked entry, which holds for later calls in the same test too.
  bool File2Verifies() {
    panel.checked = {false, false, true, false, false};
    VerifyCpHashes(dir.Path(), panel, hashOk, seams);
    return hashOk[2];
  }
};

TEST_F(File2HashTailTest, KeepsTheListInStepWithTheRewrittenLines) {
  // The list has to exist before the rewrite, because Update takes its first eight lines from it.
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  Rewrite("0x00001A2C");
  EXPECT_TRUE(Update("0x00001A2C"));
  EXPECT_TRUE(File2Verifies());
  EXPECT_EQ(testing::TempDir::ReadFile(Hash("CP_Config_File2.md5")).size(), 340U);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(File2HashTailTest, NoHashFileIsNoFailure) {
  // With no list there is nothing to keep in step: the call succeeds and must not create the Hash
  // folder either.
  EXPECT_TRUE(Update("0x00001A2C"));
  EXPECT_FALSE(fs::exists(Hash("CP_Config_File2.md5")));
  EXPECT_FALSE(fs::exists(dir.Path() / "Hash"));
}

TEST_F(File2HashTailTest, ShortOrUnusableHashFileIsLeftAlone) {
  // Holds one line where the update needs the first eight. The file must stay byte for byte as it
  // was, not be cut or filled up.
  const std::string shortList = std::string(32, 'a') + "\r\n";
  dir.WriteFile("Hash/CP_Config_File2.md5", shortList);
  EXPECT_FALSE(Update("0x00001A2C"));
  EXPECT_EQ(prompter.messages, (Messages{"Hash file updating fails: \n" + Hash("CP_Config_File2.md5").string()}));
  EXPECT_EQ(testing::TempDir::ReadFile(Hash("CP_Config_File2.md5")), shortList);

  fs::remove(Hash("CP_Config_File2.md5"));
  // A folder under the list's name cannot be read as a file, which gives the second way to fail.
  fs::create_directory(Hash("CP_Config_File2.md5"));
  EXPECT_FALSE(Update("0x00001A2C"));
  EXPECT_EQ(prompter.messages.size(), 2U);
}

TEST_F(File2HashTailTest, KeptLinesFollowTheConfiguration) {
  // A file with a comment line before "Rollnum max": nine lines precede the rolling-code lines.
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", "# site 7\r\n" + files.File2());
  GenerateCpHashes(dir.Path(), panel, hashOk, seams);
  dir.WriteFile("SiteInfo/CP_Config_File2.txt",
                "# site 7\r\n" + files.Lines(2, 9) + "Next rollnum: 7\r\nPrevious updated rollnum: 7\r\n");
  // The comment line moves the rolling-code lines down by one, so 9 lines are kept. Keeping 8
  // would give a list of ten lines for a file of eleven.
  EXPECT_TRUE(Update("7", 9));
  EXPECT_TRUE(File2Verifies());
}

}  // namespace
}  // namespace quillon
