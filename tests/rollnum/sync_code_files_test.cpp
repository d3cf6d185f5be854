/*
 * Checks how a sync code is picked from a text list by rollnum, and how the two codes for the next
 * rollnum are loaded together. The first group writes small lists to a temporary directory and
 * reads them back through ReadSyncCode; the second builds a CP directory, parses it and calls
 * LoadSyncCodes on the result. Both compare the returned codes and the exact prompter messages,
 * because a code of 0 alone does not tell why a read failed.
 */
#include "rollnum/sync_code_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cp_fixture.h"

namespace quillon {
namespace {

using Messages = std::vector<std::string>;

class SyncCodeFileTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::ScriptedPrompter prompter;

  // Each call rewrites the same codes.txt, so a test can read several lists in turn; PathText must
  // keep naming that file, or the expected messages no longer match.
  std::uint32_t Read(const std::string& content, std::uint32_t rollnum) {
    return ReadSyncCode(dir.WriteFile("codes.txt", content), rollnum, prompter);
  }
  std::string PathText() const { return (dir.Path() / "codes.txt").string(); }
};

TEST_F(SyncCodeFileTest, CodeIsTheLineOfTheRollnumModuloTheCount) {
  const std::string list = "A1B2C3D4\r\n11223344\r\n55667788\r\n";
  struct Case {
    std::uint32_t rollnum;
    std::uint32_t code;
  };
  for (const Case& c : {Case{0, 0xA1B2C3D4}, Case{1, 0x11223344}, Case{5, 0x55667788}, Case{0xFFFFFFFF, 0xA1B2C3D4}}) {
    EXPECT_EQ(Read(list, c.rollnum), c.code) << c.rollnum;
  }
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SyncCodeFileTest, LineEndsAndShortLastLine) {
  // LF alone: the record size is the line length plus one.
  EXPECT_EQ(Read("A1B2C3D4\n11223344\n55667788\n", 2), 0x55667788U);
  // A last line without its line end is not counted: two records, so 2 selects line 0.
  EXPECT_EQ(Read("A1B2C3D4\r\n11223344\r\n55667788", 2), 0xA1B2C3D4U);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SyncCodeFileTest, SixDigitCodesInEitherFile) {
  EXPECT_EQ(Read("E5F607\r\n000001\r\n", 0), 0x00E5F607U);
  EXPECT_EQ(Read("E5F607\r\n000001\r\n", 3), 0x000001U);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SyncCodeFileTest, Failures) {
  struct Case {
    std::string content;
    std::uint32_t rollnum;
    std::uint32_t code;
    std::string message;  // the path is appended where the message names it
    bool withPath;
  };
  // The first line sets the expected code length, so a six-digit second line after an eight-digit
  // first is too short. Conversion stops at the first non-hex character: A1B2C3G4 gives 0xA1B2C3
  // without a message, while G1B2C3D4 has no leading digit and is reported. The last literal is
  // split because the hex escape would otherwise swallow the digits after it.
  const std::vector<Case> cases{
      {"A1B2C3D\r\n1122334\r\n", 0, 0, "RF synccode length is not 3 bytes and 4 bytes: ", true},
      {"A1B2C3D4\r\nA1B2C3\r\n\r\n", 1, 0, "RF Synccode is too short!", false},
      {"A1B2C3D4\r\nA1B2C3G4\r\n", 1, 0xA1B2C3, "", false},
      {"A1B2C3D4\r\nG1B2C3D4\r\n", 1, 0, "Invalid digitals!", false},
      {"", 0, 0, "File length is 0: ", true},
      {"\x1A"
       "A1B2C3D4\r\n",
       0, 0, "RF sync-code file holds no readable first line: ", true},
  };
  for (const Case& c : cases) {
    // The prompter is shared by all cases, so messages left from the previous one would fail the
    // exact comparison.
    prompter.messages.clear();
    EXPECT_EQ(Read(c.content, c.rollnum), c.code) << c.content;
    const Messages expected =
        c.message.empty() ? Messages{} : Messages{c.withPath ? c.message + PathText() : c.message};
    EXPECT_EQ(prompter.messages, expected) << c.content;
  }
  prompter.messages.clear();
  EXPECT_EQ(ReadSyncCode(dir.Path() / "none.txt", 0, prompter), 0U);
  EXPECT_EQ(prompter.messages, (Messages{"Cannot open file: " + (dir.Path() / "none.txt").string()}));
}

class LoadSyncCodesTest : public CpFixture {};

TEST_F(LoadSyncCodesTest, BothCodesForTheNextRollnum) {
  files.WriteTo(dir, 5);
  Parse();
  const SyncCodes codes = LoadSyncCodes(config, dir.Path(), prompter);
  // 0x1A2B mod 5 = 0
  EXPECT_EQ(codes.sync4, testing::CpDirectoryBuilder::CodeValue(8, 0x1A2B % 5));
  EXPECT_EQ(codes.sync3, testing::CpDirectoryBuilder::CodeValue(6, 0x1A2B % 5));
  EXPECT_EQ(codes.reserved, 0U);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(LoadSyncCodesTest, MissingThreeByteFileLeavesTheOtherCode) {
  files.WriteTo(dir, 3);
  std::filesystem::remove(dir.Path() / "SiteInfo" / "sync3.txt");
  Parse();
  const SyncCodes codes = LoadSyncCodes(config, dir.Path(), prompter);
  EXPECT_EQ(codes.sync4, testing::CpDirectoryBuilder::CodeValue(8, 0x1A2B % 3));
  EXPECT_EQ(codes.sync3, 0U);
  EXPECT_EQ(prompter.messages, (Messages{"Cannot open file: " + (dir.Path() / "SiteInfo" / "sync3.txt").string()}));
}

TEST_F(LoadSyncCodesTest, NothingIsOpenedWhenFile2FailedItsParse) {
  files.values[4] = "100";  // frequency out of range
  files.WriteTo(dir, 3);
  Parse();
  // Drops whatever the parse reported, so that only messages from LoadSyncCodes count below.
  prompter.messages.clear();
  // With this file gone, an attempt to open it would leave a message, so the empty list at the end
  // shows that none was made.
  std::filesystem::remove(dir.Path() / "SiteInfo" / "sync3.txt");
  const SyncCodes codes = LoadSyncCodes(config, dir.Path(), prompter);
  EXPECT_EQ(codes.sync4, 0U);
  EXPECT_EQ(codes.sync3, 0U);
  EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace quillon
