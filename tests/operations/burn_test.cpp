// The burn: refusals, the range it writes, the working copy with its zeroed record area, the record transfer and
// the advance of the rolling code, against the emulated box and a real CP directory.
#include <gtest/gtest.h>

#include "operations/labelled_commands.h"
#include "operations_fixture.h"
#include "platform/text_format.h"

namespace quillon {
namespace {

using testing::CpDirectoryBuilder;

class BurnTest : public OperationsFixture {
 protected:
  // The record the engine would stamp now, as chip bytes.
  std::string RecordNow() const {
    const RollnumRecordBytes bytes = engine.RecordBytes();
    return std::string(bytes.begin(), bytes.end());
  }
  // Makes lastOk true, so that a test sees the burn set it false.
  void LastOkTrue() { ASSERT_TRUE(ops->RunLabelledCommand(kOtpSpiResetCommand)); }
  std::string LogSince(std::size_t mark) const { return log.Text().substr(mark); }
};

TEST_F(BurnTest, WritesTheRangeWithoutRollingCode) {
  UseBox();
  LoadPattern(0x2000);
  SetRange("0000", "8192");
  EXPECT_TRUE(ops->Burn());
  EXPECT_TRUE(ops->LastOk());
  EXPECT_EQ(log.Text(), std::string(kTs) + "需要写入字节数：8192\r\n" + kTs + "实际写入字节数：8192，成功！\r\n");
  // The record area is written from the image like any other bytes.
  EXPECT_EQ(ChipBytes(0, 0x2000), ImageBytes(0, 0x2000));
  const auto transfers = Transfers();
  ASSERT_EQ(transfers.size(), 1U);
  EXPECT_EQ(transfers[0].markerAddress, 0x2000U);
}

TEST_F(BurnTest, LengthRadixFollowsTheHexBox) {
  UseBox();
  LoadPattern(0x400);
  SetRange("10", "100", false);
  EXPECT_TRUE(ops->Burn());
  SetRange("0x200", "100", true);
  EXPECT_TRUE(ops->Burn());
  const auto transfers = Transfers();
  ASSERT_EQ(transfers.size(), 2U);
  EXPECT_EQ(transfers[0].start, 0x10U);
  EXPECT_EQ(transfers[0].bytes.size(), 100U);
  EXPECT_EQ(transfers[1].start, 0x200U);
  EXPECT_EQ(transfers[1].bytes.size(), 256U);
  EXPECT_EQ(ChipBytes(0x200, 256), ImageBytes(0x200, 256));
}

TEST_F(BurnTest, EmptyImageIsRefusedBeforeAnythingIsSent) {
  UseBox();
  LastOkTrue();
  const std::size_t mark = log.Text().size();
  box->requests.clear();
  EXPECT_FALSE(ops->Burn());
  EXPECT_FALSE(ops->LastOk());
  EXPECT_EQ(LogSince(mark), std::string(kTs) + "警告！ 缓冲区空，不能烧写。\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"警告！ 缓冲区空，不能烧写。"});
  EXPECT_TRUE(box->requests.empty());
}

TEST_F(BurnTest, RollingCodeOutOfRangeIsRefused) {
  UseBox();
  RollnumOn();
  LoadPattern(0x100);
  SetRange("0000", "256");
  // Another station used the range up since this one read the file: the file, read again, decides.
  files.values[10] = "0x00002000";
  files.values[11] = "0x00002000";
  files.WriteTo(dir, 0);
  prompter.messages.clear();
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  const std::string usedUp = "提示！ 滚码已用完 [00001000, 00001FFF]： 区间内的滚码都已烧录，滚码烧录关闭。";
  EXPECT_EQ(LogSince(mark),
            std::string(kTs) + kTs + usedUp + "\r\n" + "警告！ 滚码超限 [00001000, 00001FFF]： 00002000\r\n");
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{usedUp, "警告！ 滚码超限 [00001000, 00001FFF]： 00002000"}));
  EXPECT_TRUE(box->requests.empty());
  EXPECT_EQ(FileNextRollnum(), 0x2000U);
}

TEST_F(BurnTest, AnotherStationHoldingTheCpDirectoryRefusesTheBurn) {
  UseBox();
  RollnumOn();
  LoadPattern(0x100);
  SetRange("0000", "256");
  engine.SetLockWaitMs(30);
  std::optional<DirectoryLock> other = DirectoryLock::Acquire(dir.Path() / "SiteInfo" / kCpLockFileName, 0);
  ASSERT_TRUE(other->Held());
  prompter.messages.clear();
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  const std::string warning = "警告！ 另一个工位正在使用 CP 目录，等待 0.03 秒后放弃：" + dir.Path().string();
  EXPECT_EQ(LogSince(mark), std::string(kTs) + warning + "\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{warning});
  EXPECT_TRUE(box->requests.empty());
  EXPECT_EQ(FileNextRollnum(), 0x1A2BU);

  // Released, the next press burns.
  other.reset();
  EXPECT_TRUE(ops->Burn()) << LogSince(mark);
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
}

TEST_F(BurnTest, DirectoryThatCannotTakeTheCodeRefusesBeforeAnythingIsSent) {
  UseBox();
  RollnumOn();
  LoadPattern(0x100);
  SetRange("0000", "256");
  const std::filesystem::path list = dir.Path() / "Hash" / "CP_Config_File2.md5";
  std::filesystem::remove(list);
  std::filesystem::create_directory(list);  // the MD5 list cannot be rewritten
  prompter.messages.clear();
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  const std::string warning = "警告！ 滚码不能预留，不能烧写：" + list.string() + " cannot be rewritten";
  EXPECT_EQ(LogSince(mark), std::string(kTs) + warning + "\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{warning});
  EXPECT_TRUE(box->requests.empty());
  EXPECT_EQ(FileNextRollnum(), 0x1A2BU);
}

TEST_F(BurnTest, MissingSyncCodeIsRefused) {
  UseBox();
  RollnumOn();
  LoadPattern(0x100);
  SetRange("0000", "256");
  std::filesystem::remove(dir.Path() / "SiteInfo" / "sync4.txt");  // gone behind the window's back
  prompter.messages.clear();
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  const std::string warning =
      StrFormat("警告！ RF 同步码无效 [4B, 3B]： 00000000, %06X", CpDirectoryBuilder::CodeValue(6, 0x1A2B % 7));
  EXPECT_EQ(LogSince(mark), std::string(kTs) + warning + "\r\n");
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{
                                   "Cannot open file: " + (dir.Path() / "SiteInfo" / "sync4.txt").string(), warning}));
  EXPECT_TRUE(box->requests.empty());
}

struct FieldCase {
  const char* start;
  const char* length;
  bool hex;
  const char* warning;
};
void PrintTo(const FieldCase& c, std::ostream* out) { *out << "start " << c.start << " length " << c.length; }

class BurnFieldTest : public BurnTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BurnFieldTest, FieldThatIsNoNumberStopsTheBurn) {
  UseBox();
  LoadPattern(0x100);
  LastOkTrue();
  box->requests.clear();
  const std::size_t mark = log.Text().size();
  SetRange(GetParam().start, GetParam().length, GetParam().hex);
  EXPECT_FALSE(ops->Burn());
  EXPECT_FALSE(ops->LastOk());
  EXPECT_EQ(LogSince(mark), std::string(kTs) + GetParam().warning + "\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{GetParam().warning});
  EXPECT_TRUE(box->requests.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BurnFieldTest,
    ::testing::Values(FieldCase{"G1", "16", false, "警告！ “起始地址(Hex)”不是十六进制数：G1"},
                      FieldCase{"100000000", "16", false, "警告！ “起始地址(Hex)”超出 32 位：100000000"},
                      FieldCase{"0", "x16", false, "警告！ “数据长度”不是十进制数：x16"},
                      FieldCase{"0", "4294967296", false, "警告！ “数据长度”超出 32 位：4294967296"},
                      FieldCase{"0", "ZZ", true, "警告！ “数据长度”不是十六进制数：ZZ"},
                      FieldCase{"0", "1FFFFFFFF", true, "警告！ “数据长度”超出 32 位：1FFFFFFFF"},
                      FieldCase{"FFFFFFC0", "80", true,
                                "警告！ “起始地址(Hex)” + “数据长度”超出 32 位地址：FFFFFFC0 + 80"}));

TEST_F(BurnTest, CountZeroWritesNothingAndKeepsTheCode) {
  UseBox();
  RollnumOn();
  LoadPattern(0x100);
  SetRange("", "");  // empty fields read as 0
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  EXPECT_EQ(LogSince(mark), std::string(kTs) + "需要写入字节数：0\r\n" + kTs + "实际写入字节数：0，失败！\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"The lenth of data to write can't be 0!"});
  EXPECT_EQ(engine.NextRollnum(), 0x1A2BU);
  EXPECT_TRUE(box->requests.empty());
}

TEST_F(BurnTest, NoProgrammer) {
  UseBox("absent = 1\n");
  LoadPattern(0x100);
  SetRange("0000", "256");
  EXPECT_FALSE(ops->Burn());
  // The check before the burn cannot read the chip: nothing is written.
  EXPECT_EQ(log.Text(), std::string(kTs) + "警告！ 读取芯片失败，无法检查能否写入，不烧写。\r\n");
  EXPECT_NE(console.text.find("unable to open device\n"), std::string::npos);
}

TEST_F(BurnTest, RecordInsideTheRangeIsZeroedThenWrittenByItself) {
  UseBox();
  RollnumOn();
  LoadPattern(0x2000);
  SetRange("0000", "2000", true);
  const std::string record = RecordNow();
  const std::string imageBefore = ImageBytes(0, 0x2000);
  const std::size_t mark = log.Text().size();
  EXPECT_TRUE(ops->Burn());
  EXPECT_TRUE(ops->LastOk());
  const std::string expectedLog =
      std::string(kTs) + "需要写入字节数：8192\r\n" + kTs + "实际写入字节数：8192，成功！\r\n" + kTs +
      "需要写入字节数：16\r\n" + kTs +
      StrFormat("滚码=0x00001A2B, RF同步码4B=0x%08X, RF同步码3B=0x%06X\r\n",
                CpDirectoryBuilder::CodeValue(8, 0x1A2B % 7), CpDirectoryBuilder::CodeValue(6, 0x1A2B % 7)) +
      kTs + "实际写入字节数：16，成功！\r\n";
  // The engine's own lines follow the burn's.
  EXPECT_EQ(LogSince(mark).substr(0, expectedLog.size()), expectedLog);

  const auto transfers = Transfers();
  ASSERT_EQ(transfers.size(), 2U);
  // The image transfer: the image with its record area zeroed.
  std::string zeroed = imageBefore;
  zeroed.replace(0x1FF0, 16, std::string(16, '\0'));
  EXPECT_EQ(transfers[0].start, 0U);
  EXPECT_EQ(transfers[0].bytes, zeroed);
  // The record transfer, with its own end marker.
  EXPECT_EQ(transfers[1].start, 0x1FF0U);
  EXPECT_EQ(transfers[1].bytes, record);
  EXPECT_EQ(transfers[1].markerAddress, 0x2000U);

  EXPECT_EQ(ChipBytes(0, 0x1FF0), imageBefore.substr(0, 0x1FF0));
  EXPECT_EQ(ChipBytes(0x1FF0, 16), record);
  // The image now holds the record burnt, and the next chip gets the next code.
  EXPECT_EQ(ImageBytes(0x1FF0, 16), record);
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
  EXPECT_TRUE(File2HashVerifies());
}

TEST_F(BurnTest, RecordAreaPartlyInsideTheRange) {
  files.values[7] = "1FF8";
  UseBox();
  RollnumOn();
  LoadPattern(0x2000);
  SetRange("0000", "8192");
  const std::string record = RecordNow();
  const std::string imageBefore = ImageBytes(0, 0x2000);
  EXPECT_TRUE(ops->Burn());
  const auto transfers = Transfers();
  ASSERT_EQ(transfers.size(), 2U);
  std::string zeroed = imageBefore;
  zeroed.replace(0x1FF8, 8, std::string(8, '\0'));
  EXPECT_EQ(transfers[0].bytes, zeroed);
  EXPECT_EQ(transfers[0].markerAddress, 0x2000U);
  EXPECT_EQ(transfers[1].start, 0x1FF8U);
  EXPECT_EQ(transfers[1].markerAddress, 0x2008U);
  EXPECT_EQ(ChipBytes(0x1FF0, 8), imageBefore.substr(0x1FF0, 8));
  EXPECT_EQ(ChipBytes(0x1FF8, 16), record);
}

TEST_F(BurnTest, RecordOutsideTheRangeLeavesTheImageTransferWhole) {
  files.values[7] = "3000";
  UseBox();
  RollnumOn();
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  const std::string record = RecordNow();
  EXPECT_TRUE(ops->Burn());
  const auto transfers = Transfers();
  ASSERT_EQ(transfers.size(), 2U);
  EXPECT_EQ(transfers[0].bytes, ImageBytes(0, 0x1000));
  EXPECT_EQ(transfers[1].start, 0x3000U);
  EXPECT_EQ(ChipBytes(0x3000, 16), record);
  EXPECT_EQ(ImageBytes(0x3000, 16), record);
  EXPECT_EQ(image.UsedSize(), 0x3010U);
}

TEST_F(BurnTest, FailedRecordWriteUsesTheCodeUpAndKeepsTheImage) {
  // The check's two reads (range and record area), two data reports and the marker are answered; the record's
  // reports are not.
  UseBox("silent_after = 5\n");
  RollnumOn();
  LoadPattern(104);
  SetRange("0000", "104");
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  EXPECT_FALSE(ops->LastOk());
  const std::string text = LogSince(mark);
  EXPECT_NE(text.find("实际写入字节数：104，成功！\r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with(std::string(kTs) + "实际写入字节数：0，失败！\r\n" + kTs +
                             "警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器未确认任何字节。\r\n"))
      << text;
  // The box may have programmed the record before it fell silent: the code is never handed out again.
  EXPECT_EQ(engine.NextRollnum(), 0x1A2CU);
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
  EXPECT_EQ(ImageBytes(0x1FF0, 16), std::string(16, '\0'));
  EXPECT_FALSE(image.IsMarked(0x1FF0));
  EXPECT_EQ(ChipBytes(0x1FF0, 16), std::string(16, '\0'));
}

TEST_F(BurnTest, ProgrammerThatStopsAnsweringMidBurn) {
  // 4096 bytes are 79 data reports; after the check's two reads the box answers 40 of them and then falls silent.
  UseBox("silent_after = 42\n");
  RollnumOn();
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  EXPECT_FALSE(ops->LastOk());
  // 40 × 52 = 2080 bytes acknowledged; the marker is not, so they are cut back to a whole 2048-byte unit.
  EXPECT_EQ(LogSince(mark),
            std::string(kTs) + "需要写入字节数：4096\r\n" + kTs + "实际写入字节数：2048，失败！\r\n" + kTs +
                "警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器已确认 2080 字节，芯片已部分写入，"
                "不能再当空白芯片使用。\r\n");
  EXPECT_EQ(Transfers().size(), 1U);  // no record transfer
  EXPECT_EQ(engine.NextRollnum(), 0x1A2BU);
  EXPECT_EQ(FileNextRollnum(), 0x1A2BU);
}

// A box unplugged or falling silent in the middle of a transfer has programmed what it acknowledged, though none of
// it counts as written: the operator learns how much is in the chip, that it is no longer blank, and that the box is
// gone; the journal's record says so too.
struct LostBoxCase {
  const char* name;
  const char* ini;
  bool rollnum;
  const char* writtenLine;  // the burn's "实际写入字节数" line, as it always was
  const char* warning;      // the line after it, and the message shown
  std::uint32_t inChip;     // bytes of the image the chip holds afterwards
  const char* verdict;
};

class LostBoxTest : public BurnTest, public ::testing::WithParamInterface<LostBoxCase> {};

TEST_P(LostBoxTest, AcknowledgedBytesAndTheLostBoxAreReported) {
  const LostBoxCase& c = GetParam();
  UseBox(c.ini);
  if (c.rollnum) RollnumOn();
  LoadPattern(0x1000);
  SetRange("0000", c.rollnum ? "104" : "4096");
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  const std::string text = LogSince(mark);
  EXPECT_NE(text.find(std::string(kTs) + c.writtenLine + "\r\n" + kTs + c.warning + "\r\n"), std::string::npos) << text;
  EXPECT_EQ(prompter.messages, std::vector<std::string>{c.warning});
  EXPECT_EQ(ChipBytes(0, c.inChip), ImageBytes(0, c.inChip));
  EXPECT_EQ(ChipBytes(c.inChip, 52), std::string(52, '\0'));
  EXPECT_EQ(ops->LastVerdict(), c.verdict);
}

const LostBoxCase kLostBoxCases[] = {
    // The check's read and 18 data reports are answered.
    {"UnpluggedDuringTheImage", "unplug_after = 19\n", false, "实际写入字节数：0，失败！",
     "警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器已确认 936 字节，芯片已部分写入，不能再当空白芯片使用。",
     936, "failed at burn"},
    {"SilentDuringTheImage", "silent_after = 19\n", false, "实际写入字节数：0，失败！",
     "警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器已确认 936 字节，芯片已部分写入，不能再当空白芯片使用。",
     936, "failed at burn"},
    {"EndMarkerUnanswered", "drop_write_end = 1\n", false, "实际写入字节数：2048，失败！",
     "警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器已确认 4096 "
     "字节，芯片已部分写入，不能再当空白芯片使用。",
     4096, "failed at burn"},
    // The check's two reads and the image's two data reports and marker are answered; the record's report is not.
    {"UnpluggedDuringTheRecord", "unplug_after = 5\n", true, "实际写入字节数：0，失败！",
     "警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器未确认任何字节。", 104, "failed at record"},
};

INSTANTIATE_TEST_SUITE_P(Boxes, LostBoxTest, ::testing::ValuesIn(kLostBoxCases),
                         [](const ::testing::TestParamInfo<LostBoxCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quillon
