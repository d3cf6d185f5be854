#include "rollnum/rollnum_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpconfig/code_database_mark.h"
#include "support/rollnum_fixture.h"
#include "support/file_size_limit.h"

namespace quillon {
namespace {

using Messages = std::vector<std::string>;
namespace fs = std::filesystem;
using testing::CpDirectoryBuilder;

// Fixes the 16 bytes that go into a chip: code, sync4, sync3 and a reserved word, each with its
// low byte first. The 24-bit sync3 fills three bytes and leaves the fourth zero.
TEST(RollnumRecordTest, LittleEndianWordsWhateverTheMachine) {
  const RollnumRecord record{0x12345678, 0xA1B2C3D4, 0xE5F607, 0};
  const RollnumRecordBytes expected{0x78, 0x56, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1,
                                    0x07, 0xF6, 0xE5, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(record.Bytes(), expected);
  // The way back must give the same record, since both directions rely on the one layout.
  EXPECT_EQ(RollnumRecord::FromBytes(expected), record);
}

class RollnumEngineTest : public RollnumFixture {};

// The sync codes are picked by the code modulo the 7 passed to MakeCpDirectory. 0x1A2B is 6699,
// which is 957 times 7, so the entry with index 0 is expected.
TEST_F(RollnumEngineTest, StartUpWithBurningOnShowsTheRecord) {
  MakeCpDirectory(7);
  // Both settings must be in place before StartUp, which reads them to decide whether to load the
  // directory at all.
  settings.SetInt(kSettingEnableRollnum, 1);
  settings.SetString(kSettingCpConfigFilePath, dir.Path().string());
  engine.StartUp();
  EXPECT_EQ(engine.CpDirectory(), dir.Path());
  EXPECT_TRUE(engine.RollnumEnabled());
  EXPECT_EQ(view.caption, " 滚码烧录 [√]");
  EXPECT_EQ(view.nextText, "00001A2B");
  EXPECT_EQ(view.sync4Text, CpDirectoryBuilder::Code(8, 0x1A2B % 7));
  EXPECT_EQ(view.sync3Text, CpDirectoryBuilder::Code(6, 0x1A2B % 7));
  EXPECT_EQ(view.reservedText, "0000000000");
  EXPECT_EQ(engine.Record(), (RollnumRecord{0x1A2B, CpDirectoryBuilder::CodeValue(8, 0x1A2B % 7),
                                            CpDirectoryBuilder::CodeValue(6, 0x1A2B % 7), 0}));
  EXPECT_EQ(engine.OtpAddress(), 0x1FF0);
  EXPECT_TRUE(prompter.messages.empty());
}

// With the setting absent the engine leaves the CP files alone: no console output, no code shown,
// and the current directory instead of the prepared one.
TEST_F(RollnumEngineTest, StartUpWithBurningOffReadsNothing) {
  MakeCpDirectory();
  engine.StartUp();
  EXPECT_FALSE(engine.RollnumEnabled());
  EXPECT_EQ(engine.CpDirectory(), fs::current_path());
  EXPECT_EQ(view.caption, " 滚码烧录 [  ]");
  EXPECT_EQ(view.nextText, "");
  EXPECT_EQ(console.text, "");
}

// Neither file exists, so each is reported once. The setting is written back as 0, and no message
// box appears.
TEST_F(RollnumEngineTest, TurningOnWithoutConfigurationLogsOnceAndStaysOff) {
  engine.SetCpDirectory(dir.Path());
  TurnOn();
  EXPECT_EQ(log.Text(),
            "Warning: Failed to open file: CP_Config_File1.txt.\r\n"
            "Warning: Failed to open file: CP_Config_File2.txt.\r\n"
            "2016-03-02 09:05:03:  滚码与CP测试配置文件路径错误，请重新配置。\r\n");
  EXPECT_FALSE(engine.RollnumEnabled());
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 0);
  EXPECT_EQ(view.caption, " 滚码烧录 [  ]");
  EXPECT_EQ(engine.Sync4(), 0U);
  EXPECT_EQ(engine.Sync3(), 0U);
  EXPECT_TRUE(prompter.messages.empty());
}

// Switching off asks whether to clear the record area, and both answers are tried. In neither case
// may file 2 change.
TEST_F(RollnumEngineTest, TurningOffOffersToClearTheRecordArea) {
  MakeCpDirectory();
  TurnOn();
  ASSERT_TRUE(engine.RollnumEnabled());
  const std::uint8_t ff[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // One write lies inside the record area at 0x1FF4, the other beyond it at 0x3000. The second
  // makes the used size 0x3001, which clearing must not shrink.
  image.Write(0x1FF4, ff, 4);
  image.Write(0x3000, ff, 1);
  const std::string file2 = File2Text();

  // The answer "no" leaves the bytes as they were, and 0x1FF0, which nobody wrote, stays unmarked.
  prompter.answers = {false};
  engine.ToggleRollnumBurning();
  EXPECT_EQ(prompter.messages.back(), "是否清空缓冲区内的滚码区数据？");
  EXPECT_EQ(image.ByteAt(0x1FF4), 0xFF);
  EXPECT_FALSE(image.IsMarked(0x1FF0));

  engine.ToggleRollnumBurning();  // on again
  prompter.answers.push_back(true);
  engine.ToggleRollnumBurning();
  // The area is 16 bytes long, 0x1FF0 to 0x1FFF. Cleared bytes count as written, so they are
  // marked as well as zero.
  for (std::uint32_t a = 0x1FF0; a < 0x2000; ++a) {
    EXPECT_EQ(image.ByteAt(a), 0) << a;
    EXPECT_TRUE(image.IsMarked(a)) << a;
  }
  EXPECT_EQ(image.UsedSize(), 0x3001U);
  EXPECT_EQ(grid.refreshed.back(), (std::pair<std::uint32_t, std::uint32_t>{0x1FF0, 16}));
  EXPECT_TRUE(log.Text().ends_with("2016-03-02 09:05:03:  将缓冲区内的滚码区数据清空为 0x00。\r\n"));
  EXPECT_EQ(File2Text(), file2);
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 0);
}

// Clearing marks the area but does not enlarge the used size, which stays 0 here. Stamping a
// record does enlarge it, to 0x2000.
TEST_F(RollnumEngineTest, ClearingKeepsAUsedSizeBelowTheRecord) {
  MakeCpDirectory();
  TurnOn();
  prompter.answers = {true};
  engine.ToggleRollnumBurning();
  EXPECT_EQ(image.UsedSize(), 0U);
  EXPECT_TRUE(image.IsMarked(0x1FF0));
}

// Follows one good chip from start to end: the record in the image, the next code in file 2 with
// its MD5 list, and the re-read that loads the sync codes for that next code.
TEST_F(RollnumEngineTest, AdvanceStampsTheImageAndWritesTheNextCodeBack) {
  MakeCpDirectory(7);
  TurnOn();
  // Taken before the stamp, because afterwards the engine already holds the record of the next
  // code.
  const RollnumRecordBytes stamped = engine.RecordBytes();
  // Drops the output of the first read, so that the check below starts at what the stamp wrote.
  console.text.clear();
  StampChip();
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(image.ByteAt(0x1FF0 + i), stamped[i]) << i;
  // The record ends at 0x1FF0 + 16 = 0x2000, which becomes the used size of an otherwise empty
  // image.
  EXPECT_EQ(image.UsedSize(), 0x2000U);
  EXPECT_EQ(grid.refreshed.front(), (std::pair<std::uint32_t, std::uint32_t>{0x1FF0, 16}));
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
  // File 2 holds the values 2 to 11, one per line. Value 10, the next code, is therefore at index
  // 8 and value 11, the previous one, at index 9.
  const std::vector<std::string> lines = File2Lines();
  ASSERT_EQ(lines.size(), 10U);
  EXPECT_EQ(lines[8], "Next rollnum: 0x00001A2C");
  EXPECT_EQ(lines[9], "Previous updated rollnum: 0x00001A2C");
  EXPECT_TRUE(
      File2Text().ends_with("Rollnum max: 0x00001FFF\r\nNext rollnum: 0x00001A2C\r\n"
                            "Previous updated rollnum: 0x00001A2C\r\n"));
  EXPECT_TRUE(File2HashVerifies());
  EXPECT_TRUE(
      console.text.starts_with("Write rollnum to SD: 0x00001A2C\r\n"
                               "\r\nWrite into Chip-Probing Config file: CP_Config_File2.txt\r\n"));
  // The re-read picked the sync codes of the new code.
  EXPECT_EQ(engine.Sync4(), CpDirectoryBuilder::CodeValue(8, 0x1A2C % 7));
  EXPECT_EQ(view.nextText, "00001A2C");
  EXPECT_TRUE(engine.RollnumEnabled());
  EXPECT_TRUE(prompter.messages.empty());
}

// The way the old code was written decides the form of the new one, so that an operator finds the
// notation they used.
TEST_F(RollnumEngineTest, WriteBackKeepsTheOperatorsNotation) {
  struct Case {
    const char* min;
    const char* next;
    const char* line;
    std::uint32_t value;
  };
  // A plain decimal stays plain, 6699 to 6700. A leading zero, or 0 itself, gives twelve digits,
  // so 015053 becomes 000000015054. A hexadecimal code gets eight digits after 0x: 0X1f plus 1 is
  // 0x00000020.
  for (const Case& c :
       {Case{"0", "6699", "Next rollnum: 6700", 6700}, Case{"0", "015053", "Next rollnum: 000000015054", 015054},
        Case{"0", "0", "Next rollnum: 000000000001", 1}, Case{"0", "0X1f", "Next rollnum: 0x00000020", 0x20}}) {
    // Values 8 and 9 are the range bounds, 10 is the next code and 11 the previous one. The wide
    // range admits all four codes.
    files.values[8] = c.min;
    files.values[9] = "0xFFFFFFFE";
    files.values[10] = c.next;
    files.values[11] = c.next;
    MakeCpDirectory();
    if (engine.RollnumEnabled()) engine.ToggleRollnumBurning();  // off (keeping the buffer), then on: re-read
    TurnOn();
    StampChip();
    const std::vector<std::string> lines = File2Lines();
    ASSERT_EQ(lines.size(), 10U) << c.next;
    EXPECT_EQ(lines[8], c.line);
    // The offset 14 skips the text "Next rollnum: ", so both lines must carry the same digits.
    EXPECT_EQ(lines[9], std::string("Previous updated rollnum: ") + (c.line + 14));
    EXPECT_EQ(FileNextRollnum(), c.value);
    EXPECT_TRUE(File2HashVerifies()) << c.next;
  }
}

// Only the two rolling-code lines are written anew, with CR LF; the lines before them keep their
// bare LF. The file then has mixed line ends and must still be readable and match its MD5 list.
TEST_F(RollnumEngineTest, LfOnlyFileKeepsItsLinesAndGetsCrLfRollnumLines) {
  files.lineEnd = "\n";
  MakeCpDirectory();
  TurnOn();
  ASSERT_TRUE(engine.RollnumEnabled());
  StampChip();
  EXPECT_EQ(File2Text(), files.Lines(2, 9) + "Next rollnum: 0x00001A2C\r\nPrevious updated rollnum: 0x00001A2C\r\n");
  EXPECT_TRUE(File2HashVerifies());
  EXPECT_TRUE(engine.RollnumEnabled());
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
}

// 2147483647 plus 1 is 0x80000000, which the decimal form prints as a signed number. The reader
// must turn the negative text back into the same 32 bits, or the next run would see another code.
TEST_F(RollnumEngineTest, DecimalCodesFromTheUpperHalfComeOutNegativeAndReadBackTheSame) {
  files.values[8] = "0";
  files.values[9] = "0xFFFFFFFE";
  files.values[10] = "2147483647";
  MakeCpDirectory();
  TurnOn();
  StampChip();
  EXPECT_EQ(File2Lines()[8], "Next rollnum: -2147483648");
  EXPECT_EQ(FileNextRollnum(), 0x80000000U);
  EXPECT_EQ(engine.NextRollnum(), 0x80000000U);
  EXPECT_TRUE(engine.RollnumEnabled());
}

// After 0x1FFF the next code is 0x2000, one past the maximum. That value is stored on purpose: it
// tells a used-up range from one with a code left.
TEST_F(RollnumEngineTest, LastCodeOfTheRangeExhaustsIt) {
  files.values[10] = "0x00001FFF";
  MakeCpDirectory();
  TurnOn();
  ASSERT_TRUE(engine.RollnumEnabled());
  StampChip();
  EXPECT_EQ(engine.NextRollnum(), 0x2000U);
  EXPECT_EQ(File2Lines()[8], "Next rollnum: 0x00002000");
  EXPECT_EQ(File2Lines()[9], "Previous updated rollnum: 0x00002000");
  // The chip took the last code: the range is used up, which the file now says and the parse accepts.
  const std::string usedUp = "提示！ 滚码已用完 [00001000, 00001FFF]： 区间内的滚码都已烧录，滚码烧录关闭。";
  EXPECT_EQ(prompter.messages, (Messages{usedUp}));
  EXPECT_TRUE(log.Text().ends_with("2016-03-02 09:05:03:  " + usedUp + "\r\n"));
  // The parse accepts the file although its next code is outside the range; the used-up state
  // alone switches burning off.
  EXPECT_TRUE(engine.Config().cpFile2Ok);
  EXPECT_TRUE(engine.RangeUsedUp());
  EXPECT_FALSE(engine.RollnumEnabled());
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 0);
}

// With the range reaching 0xFFFFFFFF the next code cannot go one past the maximum. It wraps to 0,
// which is inside this range, so here burning stays on.
TEST_F(RollnumEngineTest, TopOfTheCodeSpaceWrapsToZero) {
  files.values[8] = "0";
  files.values[9] = "0xFFFFFFFF";
  files.values[10] = "0xFFFFFFFE";
  MakeCpDirectory();
  TurnOn();
  // The first stamp takes 0xFFFFFFFE.
  StampChip();
  StampChip();  // stamps 0xFFFFFFFF
  EXPECT_EQ(engine.NextRollnum(), 0U);
  EXPECT_TRUE(engine.RollnumEnabled());  // 0 lies in [0, 0xFFFFFFFF]
  EXPECT_EQ(FileNextRollnum(), 0U);
}

// Giving a code back must restore file 2 to the very text it had before the burn, MD5 list
// included, and leave burning on.
TEST_F(RollnumEngineTest, RollbackRestoresTheCodeFromBeforeTheBurn) {
  MakeCpDirectory();
  TurnOn();
  const std::string before = File2Text();
  const auto stamped = StampChip();
  ASSERT_TRUE(stamped);
  EXPECT_TRUE(GiveBack(*stamped));
  EXPECT_EQ(engine.NextRollnum(), 0x1A2BU);
  EXPECT_EQ(File2Text(), before);
  EXPECT_TRUE(File2HashVerifies());
  EXPECT_TRUE(log.Text().ends_with("2016-03-02 09:05:03:  滚码自增回撤。\r\n"));
  EXPECT_TRUE(engine.RollnumEnabled());
}

// A code may go back only while the file's next code is still the one right after it. For 0x1A2B
// that is 0x1A2C; the file now says 0x1A2D, so the code is lost instead.
TEST_F(RollnumEngineTest, ACodeReservedSinceIsNotGivenBack) {
  MakeCpDirectory();
  TurnOn();
  const auto stamped = StampChip();
  ASSERT_TRUE(stamped);
  // Another station (or an operator's edit) moved the file on meanwhile: winding it back would hand out 0x1A2B
  // and 0x1A2C a second time.
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", files.Lines(2, 9) +
                                                    "Next rollnum: 0x00001A2D\r\n"
                                                    "Previous updated rollnum: 0x00001A2D\r\n");
  EXPECT_FALSE(GiveBack(*stamped));
  EXPECT_EQ(FileNextRollnum(), 0x1A2DU);
  // The refusal also brings the engine up to the file's code.
  EXPECT_EQ(engine.NextRollnum(), 0x1A2DU);
  EXPECT_TRUE(log.Text().ends_with(
      "滚码 00001A2B 不能回撤：CP_Config_File2.txt 中的下一个滚码不是 00001A2C，此滚码作废。\r\n"));
}

// Writing the file first means that a failure later on wastes a code but cannot put one code on
// two chips.
TEST_F(RollnumEngineTest, ReservationUsesTheCodeUpOnDiskBeforeAnythingElse) {
  MakeCpDirectory();
  TurnOn();
  // The directory is held before the reservation, and the hold lives to the end of the test.
  CpHoldResult held = engine.HoldCpDirectory();
  ASSERT_TRUE(held.hold);
  const std::optional<RollnumRecord> record = engine.ReserveRollnum();
  // The record returned carries the reserved code, not the one the file moved on to.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->rollnum, 0x1A2BU);
  EXPECT_EQ(record->sync4, CpDirectoryBuilder::CodeValue(8, 0x1A2B % 7));
  // Nothing stored in the image yet, but the file already hands out the next code.
  EXPECT_FALSE(image.IsMarked(0x1FF0));
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
  EXPECT_TRUE(File2HashVerifies());

  // A file that cannot be written: refused with the file and the reason named, the code not used up.
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", "# edited\r\n" + File2Text());
  prompter.messages.clear();
  EXPECT_FALSE(engine.ReserveRollnum());
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_TRUE(prompter.messages[0].starts_with("警告！ 滚码 00001A2C 未能在 " + CpFile2Path(dir.Path()).string() +
                                               " 中预留，不写入滚码：Warning: CP_Config_File2.txt changed on disk"))
      << prompter.messages[0];
  // A refused reservation keeps the code in memory and leaves burning on. A failed save of the
  // next code, by contrast, switches it off.
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
  EXPECT_TRUE(engine.RollnumEnabled());
}

// The window and every CP-file code source reach file 2 only through the engine: a directory whose range moved into
// the code database gives no code, asked before the burn or at the reservation itself.
TEST_F(RollnumEngineTest, ADirectoryMovedIntoTheCodeDatabaseGivesNoCode) {
  MakeCpDirectory();
  TurnOn();
  std::string error;
  // The mark is written after the engine has parsed the directory, so the refusal cannot come from
  // the parse; the mark has to be looked up when a code is asked for.
  ASSERT_TRUE(WriteCodeDatabaseMark(
      dir.Path(), CodeDatabaseMark{"postgresql://line@db-host/codes", 0x1000, 0x1FFF, 0x1A2B, "2026-12-16 08:00:00"},
      error))
      << error;
  const std::string file2 = File2Text();
  std::string reason;
  // The reason names the database and the path of the mark, which tells the operator where the
  // range went and which file says so.
  EXPECT_FALSE(engine.CanReserve(reason));
  EXPECT_NE(reason.find("已移至数据库 postgresql://line@db-host/codes"), std::string::npos) << reason;
  EXPECT_NE(reason.find(CodeDatabaseMarkPath(dir.Path()).string()), std::string::npos) << reason;
  prompter.messages.clear();
  // The refusal comes before anything is written: one message, file 2 unchanged, and no record in
  // the image.
  EXPECT_FALSE(StampChip());
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_TRUE(prompter.messages[0].starts_with("警告！ 滚码 00001A2B 不写入：此 CP 目录的滚码范围已移至数据库 "))
      << prompter.messages[0];
  EXPECT_EQ(File2Text(), file2);
  EXPECT_FALSE(image.IsMarked(0x1FF0));

  // A mark that cannot be read still marks the directory.
  dir.WriteFile("SiteInfo/code-database.txt", "");
  // Taking all permissions away comes last, since the file could not be written afterwards.
  fs::permissions(CodeDatabaseMarkPath(dir.Path()), fs::perms::none);
  EXPECT_FALSE(engine.CanReserve(reason));
  // Without the mark the directory gives codes again, with no new parse in between.
  fs::remove(CodeDatabaseMarkPath(dir.Path()));
  EXPECT_TRUE(engine.CanReserve(reason)) << reason;
}

// The lock keeps two stations from handing out the same code. The test first plays the other
// station, then shows that holds within one engine nest.
TEST_F(RollnumEngineTest, TheCpDirectoryLockRefusesWhileAnotherHoldsItAndNests) {
  MakeCpDirectory();
  TurnOn();
  // Fifty milliseconds keep the test short and appear in the refusal as 0.05 seconds.
  engine.SetLockWaitMs(50);
  {
    // Another station: a lock taken through another open file, as another process takes it.
    DirectoryLock other = DirectoryLock::Acquire(dir.Path() / "SiteInfo" / kCpLockFileName, 0);
    ASSERT_TRUE(other.Held());
    CpHoldResult refused = engine.HoldCpDirectory();
    EXPECT_FALSE(refused.hold);
    EXPECT_EQ(refused.refusal, "警告！ 另一个工位正在使用 CP 目录，等待 0.05 秒后放弃：" + dir.Path().string());
    // The spin arrow is refused too, and nothing is written.
    const std::string before = File2Text();
    // No hold was taken by the caller, so the edit has to ask for the lock itself, and it must do
    // so before it touches the file.
    EXPECT_FALSE(engine.ApplyRollnumEdit(1));
    EXPECT_EQ(File2Text(), before);
    EXPECT_TRUE(log.Text().ends_with("2016-03-02 09:05:03:  " + refused.refusal + "\r\n"));
  }
  // The other station's lock was released at the end of the block above, so this one succeeds.
  CpHoldResult outer = engine.HoldCpDirectory();
  ASSERT_TRUE(outer.hold);
  {
    // An inner hold inside the same engine is granted at once. When it ends, the directory must
    // stay locked for the outer one.
    CpHoldResult inner = engine.HoldCpDirectory();  // the burn's hold inside the automatic sequence's
    EXPECT_TRUE(inner.hold);
  }
  EXPECT_TRUE(engine.HoldsCpDirectory());
  // The lock belongs to the open file, so a second attempt is refused even inside this process.
  // That is what lets the test stand in for another station.
  EXPECT_EQ(DirectoryLock::Acquire(dir.Path() / "SiteInfo" / kCpLockFileName, 0).GetStatus(),
            DirectoryLock::Status::Busy);
  // Releasing the outermost hold frees the directory.
  outer.hold.reset();
  EXPECT_FALSE(engine.HoldsCpDirectory());
  EXPECT_TRUE(DirectoryLock::Acquire(dir.Path() / "SiteInfo" / kCpLockFileName, 0).Held());
}

// The typed text is read as hexadecimal, the delta is added, and the sum is checked against the
// range before it is saved.
TEST_F(RollnumEngineTest, TypedCodes) {
  MakeCpDirectory();
  TurnOn();
  struct Case {
    const char* typed;
    std::int32_t delta;
    const char* shown;
    Messages messages;
    bool saved;
  };
  // The cases run in this order on one file. The third writes 0x1A2B, which the two failing cases
  // then expect to find untouched. Text that cannot be read counts as 0: "G1" gives 0, and
  // "123456789", with more than eight digits, gives 0 plus 1. Both results are below 0x1000, so a
  // range warning follows the first message.
  const std::vector<Case> cases{
      {"1a2b", 0, "00001A2B", {}, true},
      {"1a2b", 1, "00001A2C", {}, true},
      {"1A2C", -1, "00001A2B", {}, true},
      {"G1", 0, "00000000", {"Invalid digitals!", "警告！ 滚码超限 [00001000, 00001FFF]： 00000000"}, false},
      {"123456789", 1, "00000001", {"Out of range!", "警告！ 滚码超限 [00001000, 00001FFF]： 00000001"}, false},
  };
  for (const Case& c : cases) {
    prompter.messages.clear();
    // A code out of range switched burning off in the case before, so it has to be turned on again
    // first.
    if (!engine.RollnumEnabled()) TurnOn();
    view.nextText = c.typed;
    EXPECT_EQ(engine.ApplyRollnumEdit(c.delta), c.saved) << c.typed;
    EXPECT_EQ(view.nextText, c.shown) << c.typed;
    EXPECT_EQ(prompter.messages, c.messages) << c.typed;
    if (c.saved) {
      EXPECT_EQ(FileNextRollnum(), engine.NextRollnum()) << c.typed;
      EXPECT_TRUE(File2HashVerifies()) << c.typed;
      EXPECT_TRUE(engine.RollnumEnabled());
    } else {
      EXPECT_FALSE(engine.RollnumEnabled());  // out of range switches it off
      EXPECT_EQ(FileNextRollnum(), 0x1A2BU);  // and nothing is saved
    }
  }
}

// Editing works with burning off too, but then the code changes only in memory.
TEST_F(RollnumEngineTest, DownArrowAtZeroAndTypingWhileOff) {
  MakeCpDirectory();
  // Nothing was parsed yet, so the range is still 0 to 0. One below 0 wraps to FFFFFFFF, which is
  // outside it.
  view.nextText = "0";
  EXPECT_FALSE(engine.ApplyRollnumEdit(-1));
  EXPECT_EQ(view.nextText, "FFFFFFFF");
  EXPECT_EQ(prompter.messages, (Messages{"警告！ 滚码超限 [00000000, 00000000]： FFFFFFFF"}));
  // While off, a typed code is shown but not written.
  engine.ParseCpConfig();
  view.nextText = "1B00";
  EXPECT_FALSE(engine.ApplyRollnumEdit(0));
  EXPECT_EQ(engine.NextRollnum(), 0x1B00U);
  EXPECT_EQ(FileNextRollnum(), 0x1A2BU);
}

// Without a sync3 code no full record can be built, so burning goes off. The message about the
// missing file is the only one shown, and the sync4 code is read all the same.
TEST_F(RollnumEngineTest, MissingSyncCodeSwitchesBurningOffSilently) {
  MakeCpDirectory();
  fs::remove(dir.Path() / "SiteInfo" / "sync3.txt");
  TurnOn();
  EXPECT_FALSE(engine.RollnumEnabled());
  EXPECT_EQ(engine.Sync3(), 0U);
  EXPECT_NE(engine.Sync4(), 0U);
  EXPECT_EQ(prompter.messages, (Messages{"Cannot open file: " + (dir.Path() / "SiteInfo" / "sync3.txt").string()}));
}

// Starts with burning on and code 0x1A2B, and with the messages cleared, so the tests can compare
// the complete list of what follows.
class RollnumSaveTest : public RollnumFixture {
 protected:
  void SetUp() override {
    MakeCpDirectory();
    TurnOn();
    ASSERT_TRUE(engine.RollnumEnabled());
    prompter.messages.clear();
  }
};

// The save finds its place in file 2 from the "Rollnum max" line seen by the parse. Without such a
// line it must refuse, as it would not know which lines to replace.
TEST_F(RollnumSaveTest, NothingIsCutWithoutAParsedRollnumMaxLine) {
  RollnumEngine fresh{RollnumSeams{image, grid, view, settings, io}};
  fresh.SetCpDirectory(dir.Path());
  const std::string before = File2Text();
  EXPECT_FALSE(fresh.SaveNextRollnum());
  EXPECT_EQ(prompter.messages, (Messages{"Warning: No \"Rollnum max\" line was read from CP_Config_File2.txt; "
                                         "rolling code 0x00000000 not saved.\r\n"}));
  EXPECT_EQ(File2Text(), before);

  // A file 2 without the line: the parse reports it missing; still nothing is cut.
  files.values[9] = nullptr;
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", files.File2());
  fresh.ParseCpConfig();
  EXPECT_FALSE(fresh.SaveNextRollnum());
  EXPECT_EQ(File2Text(), files.File2());
}

// Before writing, the save compares the file with what the parse saw. Any difference means that
// someone else edited it, and the edit must survive.
TEST_F(RollnumSaveTest, NothingIsCutWhenTheFileChangedOnDisk) {
  struct Change {
    const char* what;
    std::string content;
  };
  // The three changes differ in kind: the first moves the lines down, the second keeps their
  // places but alters a text, the third takes away the range and code lines. The code stays at
  // 0x1A2B throughout, so all three give the same message.
  const std::vector<Change> changes{
      {"line inserted", "# moved\r\n" + files.File2()},
      {"range edited", files.Lines(2, 8) + "Rollnum max: 0x00002FFF\r\n" + files.Lines(10, 11)},
      {"shortened", files.Lines(2, 7)},
  };
  for (const Change& change : changes) {
    dir.WriteFile("SiteInfo/CP_Config_File2.txt", change.content);
    prompter.messages.clear();
    EXPECT_FALSE(engine.SaveNextRollnum()) << change.what;
    EXPECT_EQ(prompter.messages, (Messages{"Warning: CP_Config_File2.txt changed on disk since it was read; "
                                           "rolling code 0x00001A2B not saved.\r\n"}))
        << change.what;
    EXPECT_EQ(File2Text(), change.content) << change.what;
  }
}

TEST_F(RollnumSaveTest, ALineAfterTheRollingCodeLinesIsKept) {
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", files.File2() + "junk line\r\n");
  // The list must cover the added line before the save, which can only renew the digests of lines
  // it already has.
  GenerateFile2Hash();
  // The save writes the current code, 0x1A2B, without advancing it, so the text comes out
  // unchanged.
  EXPECT_TRUE(engine.SaveNextRollnum());
  EXPECT_EQ(File2Text(), files.File2() + "junk line\r\n");
  EXPECT_TRUE(File2HashVerifies());

  // A line added after the MD5 list was made has no digest to keep: the list cannot follow, and says so.
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", files.File2() + "junk line\r\nanother line\r\n");
  // The result is false because of the MD5 list alone; the lines of file 2 are all in place.
  EXPECT_FALSE(engine.SaveNextRollnum());
  EXPECT_EQ(File2Text(), files.File2() + "junk line\r\nanother line\r\n");
  EXPECT_EQ(prompter.messages.back(),
            "Hash file updating fails: \n" + (dir.Path() / "Hash" / "CP_Config_File2.md5").string());
}

// The reader takes the lines of file 2 in any order; the write-back changes the two rolling-code lines only, so
// the next run reads the same range from a file in any order, and its MD5 list still guards every line.
TEST_F(RollnumEngineTest, WriteBackKeepsEveryLineInItsPlace) {
  const auto line = [this](std::size_t key) { return files.Lines(key, key); };
  // Values 2 to 7 are moved as one block; the four lines after them are shuffled one by one.
  const std::string head = files.Lines(2, 7);
  const std::string min = line(8);
  const std::string max = line(9);
  const std::string next = line(10);
  const std::string previous = line(11);
  const std::string newNext = "Next rollnum: 0x00001A2C\r\n";
  const std::string newPrevious = "Previous updated rollnum: 0x00001A2C\r\n";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // Each case gives the text before and after one stamp. A missing previous line is added right
  // after the next line, wherever that stands. A blank or unknown line between the two stays
  // between them, and a last line without an end does not get one.
  const std::vector<Case> cases = {
      {"max before min", head + max + min + next + previous, head + max + min + newNext + newPrevious},
      {"rolling-code lines first", next + previous + head + min + max, newNext + newPrevious + head + min + max},
      {"min last", head + max + next + previous + min, head + max + newNext + newPrevious + min},
      {"previous before next", head + min + max + previous + next, head + min + max + newPrevious + newNext},
      {"unknown lines between and after", head + "; lot 42\r\n" + max + min + next + "\r\n" + previous + "end\r\n",
       head + "; lot 42\r\n" + max + min + newNext + "\r\n" + newPrevious + "end\r\n"},
      {"LF lines keep their line end", "; site\n" + head + max + "x\n" + min + next + previous,
       "; site\n" + head + max + "x\n" + min + newNext + newPrevious},
      {"no previous line", head + next + max + min, head + newNext + newPrevious + max + min},
      {"min after max, last line without line end", head + max + next + previous + "Rollnum min: 0x00001000",
       head + max + newNext + newPrevious + "Rollnum min: 0x00001000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Burning has to be off before the file is replaced, because switching it on is what reads the
    // new text.
    if (engine.RollnumEnabled()) engine.ToggleRollnumBurning();
    MakeCpDirectory();
    dir.WriteFile("SiteInfo/CP_Config_File2.txt", c.before);
    // MakeCpDirectory made the list for its own file 2, so the list is made again for the text
    // just written.
    GenerateFile2Hash();
    TurnOn();
    ASSERT_TRUE(engine.RollnumEnabled()) << prompter.messages.size();
    ASSERT_TRUE(StampChip());
    EXPECT_EQ(File2Text(), c.after);
    EXPECT_TRUE(File2HashVerifies());
    // The next run reads the file the tool wrote: the same range, the next code, no complaint.
    prompter.messages.clear();
    engine.ParseCpConfig();
    EXPECT_TRUE(engine.Config().cpFile2Ok);
    EXPECT_EQ(engine.RollnumMin(), 0x1000U);
    EXPECT_EQ(engine.RollnumMax(), 0x1FFFU);
    EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    // The second stamp works on a file in the tool's own form and must find the lines in the same
    // places.
    ASSERT_TRUE(StampChip());
    EXPECT_EQ(FileNextRollnum(), 0x1A2DU);
    EXPECT_TRUE(File2HashVerifies());
  }
}

// Here "Rollnum max" is the end of the file, so the save has to finish that line before it can add
// the two others.
TEST_F(RollnumSaveTest, RollnumMaxAsLastLineWithoutLineEnd) {
  files.values[10] = nullptr;
  files.values[11] = nullptr;
  std::string content = files.File2();
  // Takes the final CR LF off the last remaining line.
  content.resize(content.size() - 2);
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", content);
  engine.ParseCpConfig();  // "Next rollnum" is missing; the engine keeps its code
  EXPECT_TRUE(engine.SaveNextRollnum());
  EXPECT_EQ(File2Text(), content + "\r\nNext rollnum: 0x00001A2B\r\nPrevious updated rollnum: 0x00001A2B\r\n");
  // The next save cuts at the same line.
  EXPECT_TRUE(engine.SaveNextRollnum());
  // Eight lines were left and two were added. A second save must replace those two, giving 10
  // lines again and not 12.
  EXPECT_EQ(File2Lines().size(), 10U);
}

// Three failures in turn: the file is missing, it cannot be opened, and it opens but the new text
// cannot be stored.
TEST_F(RollnumSaveTest, FailuresToOpenOrWrite) {
  const fs::path file2 = CpFile2Path(dir.Path());
  fs::remove(file2);
  EXPECT_FALSE(engine.SaveNextRollnum());
  EXPECT_EQ(prompter.messages, (Messages{"Warning: Failed to open file: CP_Config_File2.txt.\r\n"}));
  EXPECT_TRUE(console.text.ends_with("Warning: Failed to open file: CP_Config_File2.txt.\r\n"));
  // A missing file is not created, since one holding the code lines alone would lack the range.
  EXPECT_FALSE(fs::exists(file2));
  EXPECT_FALSE(engine.RollnumEnabled());
  // The code is remembered as unsaved, so a later read of an older file cannot bring a used code
  // back.
  EXPECT_EQ(engine.UnsavedRollnum(), std::optional<std::uint32_t>(0x1A2B));

  fs::create_directory(file2);  // a folder in its place cannot be opened for writing
  EXPECT_FALSE(engine.SaveNextRollnum());
  fs::remove(file2);

  // The file opens, but its replacement cannot be created.
  files.WriteTo(dir, 0);
  // Puts the engine back in step with the restored file, so that the save gets past its comparison
  // and reaches the write.
  engine.ParseCpConfig();
  prompter.messages.clear();
  {
    // Lets no file grow beyond 16 bytes while this block runs, which makes the write fail as a
    // full disk would.
    const testing::FileSizeLimit fullDisk(16);
    EXPECT_FALSE(engine.SaveNextRollnum());
  }
  EXPECT_EQ(prompter.messages, (Messages{"Warning: Failed to write file: CP_Config_File2.txt (write: File too large); "
                                         "rolling code 0x00001A2B not saved.\r\n"}));
  // The new text goes to a separate file first, so the failed write leaves the old one whole.
  EXPECT_EQ(File2Text(), files.File2());
}

// File 2 is written before its MD5 list. If the list then fails, the code is already gone from the
// file, so it counts as used although no chip receives it.
TEST_F(RollnumSaveTest, UnwritableHashListUsesTheCodeUpButSendsNoRecord) {
  const fs::path list = dir.Path() / "Hash" / "CP_Config_File2.md5";
  fs::remove(list);
  // A folder in place of the list can be neither read nor replaced as a file.
  fs::create_directory(list);
  EXPECT_FALSE(StampChip());
  ASSERT_EQ(prompter.messages.size(), 2U);
  EXPECT_EQ(prompter.messages[0], "Hash file updating fails: \n" + list.string());
  EXPECT_TRUE(
      prompter.messages[1].ends_with("不写入滚码：the MD5 list of CP_Config_File2.txt could not be updated; "
                                     "the code is used up"));
  EXPECT_FALSE(image.IsMarked(0x1FF0));
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
  // Nothing is pending: file 2 does hold 0x1A2C, and only the list is out of step.
  EXPECT_FALSE(engine.UnsavedRollnum().has_value());
  std::string reason;
  // From here on the question asked before a burn is answered with no, so no further code is
  // wasted.
  EXPECT_FALSE(engine.CanReserve(reason));
  EXPECT_EQ(reason, list.string() + " cannot be rewritten");
}

TEST_F(RollnumSaveTest, UnsavedCodeStopsBurningUntilItIsWritten) {
  const fs::path file2 = CpFile2Path(dir.Path());
  // Someone edits the file between two burns: the chip just burnt carries 0x1A2B, which the file still holds.
  const std::string edited = "# checked by QA\r\n" + files.File2();
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", edited);
  view.nextText = "1A2C";
  // The code is in range and is taken over, but the save finds the inserted line and refuses. It
  // stays in memory and on view, and burning goes off until it is written.
  EXPECT_FALSE(engine.ApplyRollnumEdit(0));
  EXPECT_EQ(engine.UnsavedRollnum(), std::optional<std::uint32_t>(0x1A2C));
  EXPECT_FALSE(engine.RollnumEnabled());
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 0);
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
  EXPECT_EQ(view.nextText, "00001A2C");
  EXPECT_EQ(File2Text(), edited);

  // Switching on again reads the file and writes the code the chips did not get yet.
  prompter.messages.clear();
  // The file still says 0x1A2B at this point. The pending 0x1A2C takes precedence over it, and the
  // added first line stays.
  engine.ToggleRollnumBurning();
  EXPECT_TRUE(engine.RollnumEnabled());
  EXPECT_FALSE(engine.UnsavedRollnum().has_value());
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
  EXPECT_TRUE(File2Text().starts_with("# checked by QA\r\n"));
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
}

// The pending code must outlast a failed attempt to switch on, not just the first failed save.
TEST_F(RollnumSaveTest, UnsavedCodeSurvivesAFileThatStaysUnwritable) {
  const fs::path file2 = CpFile2Path(dir.Path());
  const std::string content = File2Text();
  fs::remove(file2);
  view.nextText = "1A2B";
  // 0x1A2B plus 1 is 0x1A2C, the code that cannot be saved.
  EXPECT_FALSE(engine.ApplyRollnumEdit(1));
  EXPECT_FALSE(engine.RollnumEnabled());
  EXPECT_EQ(engine.UnsavedRollnum(), std::optional<std::uint32_t>(0x1A2C));
  engine.ToggleRollnumBurning();  // file still missing
  EXPECT_FALSE(engine.RollnumEnabled());
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", content);  // restored from a backup holding 0x1A2B
  engine.ToggleRollnumBurning();
  EXPECT_TRUE(engine.RollnumEnabled());
  // The restored file would have led back to 0x1A2B; the pending code was written over it.
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
  EXPECT_TRUE(File2HashVerifies());
}

// While a code is pending, a newly typed one replaces it. The operator's last entry is what
// reaches the file.
TEST_F(RollnumSaveTest, ACodeTypedWhileOffBecomesTheCodeToWrite) {
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", "# moved\r\n" + files.File2());
  view.nextText = "1A2C";
  EXPECT_FALSE(engine.ApplyRollnumEdit(0));
  ASSERT_EQ(engine.UnsavedRollnum(), std::optional<std::uint32_t>(0x1A2C));
  view.nextText = "1B00";
  // Returns false again: with burning off the code is only noted for later.
  EXPECT_FALSE(engine.ApplyRollnumEdit(0));
  EXPECT_EQ(engine.UnsavedRollnum(), std::optional<std::uint32_t>(0x1B00));
  engine.ToggleRollnumBurning();
  EXPECT_TRUE(engine.RollnumEnabled());
  EXPECT_EQ(FileNextRollnum(), 0x1B00U);
}

// Writing the configuration is an explicit choice of the next code, so it drops a pending one,
// even a higher one.
TEST_F(RollnumSaveTest, TheOperatorsDecisionReplacesAnUnsavedCode) {
  dir.WriteFile("SiteInfo/CP_Config_File2.txt", "# moved\r\n" + files.File2());
  view.nextText = "1A2C";
  EXPECT_FALSE(engine.ApplyRollnumEdit(0));
  ASSERT_TRUE(engine.UnsavedRollnum().has_value());
  CpWrittenTexts texts;
  // The texts use the same indexes as the builder's values, so index 10 is the next code.
  for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = files.values[k];
  texts[10] = "0x00001500";
  EXPECT_TRUE(engine.WriteCpConfig(texts).file2Written);
  EXPECT_FALSE(engine.UnsavedRollnum().has_value());
  // The configuration write put new text into file 2, so the MD5 list is made to match before it
  // is read again.
  GenerateFile2Hash();
  engine.ToggleRollnumBurning();
  EXPECT_TRUE(engine.RollnumEnabled());
  // The 0x1500 from the form is used, not the 0x1A2C that was pending before.
  EXPECT_EQ(engine.NextRollnum(), 0x1500U);
}

}  // namespace
}  // namespace quillon
