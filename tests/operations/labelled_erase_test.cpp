// The labelled single commands and the flash erase against the emulated box.
#include <gtest/gtest.h>

#include <algorithm>

#include "operations/labelled_commands.h"
#include "operations_fixture.h"

namespace quillon {

// One command as the operator sees it, written out here rather than taken from the product's table: the button, the
// request the box receives, and the label of the verdict line.
struct LabelCase {
  const LabelledCommand* command;
  int buttonId;
  std::uint8_t request;  // the Mem command byte
  const char* label;
};

// Named by their labels in the test list.
void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.label; }

namespace {

// These values are repeated by hand so that a wrong button id, request byte or label in the
// product's table shows up as a mismatch. A new command needs a row here too, because the table
// test below compares the two sizes.
const LabelCase kLabelCases[]{
    {&kLockCommand, 1010, 0x09, "加密"},
    {&kBlankCheckCommand, 1011, 0x0C, "查空"},
    {&kBistBlankTestCommand, 1015, 0x30, "查空测试"},
    {&kBistWordBitLineTestCommand, 1025, 0x31, "字位线完整性测试"},
    {&kBistPreProgramTestCommand, 1026, 0x32, "预编程测试"},
    {&kOtpSpiResetCommand, 1027, 0x20, "OTP SPI 复位"},
    {&kEnterOtpSpiModeCommand, 1028, 0x01, "进入 OTP SPI 操作模式"},
    {&kExitOtpSpiModeCommand, 1029, 0x02, "退出 OTP SPI 操作模式"},
};

class LabelledCommandTest : public OperationsFixture, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelledCommandTest, SuccessIsLoggedWithTheLabelAndSetsLastOk) {
  const LabelCase& c = GetParam();
  UseBox();
  EXPECT_EQ(c.command->buttonId, c.buttonId);
  EXPECT_TRUE(ops->RunLabelledCommand(*c.command));
  EXPECT_TRUE(ops->LastOk());
  // The whole log is compared, so leftover working text or a second line would fail the test as
  // well.
  EXPECT_EQ(log.Text(), std::string(kTs) + c.label + "成功！\r\n");
  // This has to be an ASSERT, since the next lines index requests[0], which is undefined for an
  // empty vector.
  ASSERT_EQ(box->requests.size(), 1U);
  EXPECT_EQ(box->requests[0].category, static_cast<int>(ReportCategory::Mem));
  EXPECT_EQ(box->requests[0].command, c.request);
}

TEST_P(LabelledCommandTest, FailureWithoutProgrammerSetsLastOkFalse) {
  const LabelCase& c = GetParam();
  UseBox("unplug_after = 1\n");  // the first command is answered, then the box is gone
  // The successful first run leaves LastOk true, so the false seen below can only come from the
  // second run.
  ASSERT_TRUE(ops->RunLabelledCommand(*c.command));
  // The log keeps growing across both runs. The byte length taken here lets substr(mark) return
  // just what the failing run added.
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->RunLabelledCommand(*c.command));
  EXPECT_FALSE(ops->LastOk());
  EXPECT_EQ(log.Text().substr(mark), std::string(kTs) + c.label + "失败！\r\n");
  EXPECT_TRUE(prompter.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(AllEight, LabelledCommandTest, ::testing::ValuesIn(kLabelCases));

// Equal sizes plus a hit for each of the distinct pointers mean that both tables hold the same
// commands. A ninth command fails the size check, and a replaced one fails the search.
TEST(LabelledCommandTableTest, EveryButtonHasItsCommand) {
  EXPECT_EQ(kLabelledCommands.size(), std::size(kLabelCases));
  for (const LabelCase& c : kLabelCases) {
    EXPECT_NE(std::find(kLabelledCommands.begin(), kLabelledCommands.end(), c.command), kLabelledCommands.end())
        << c.label;
  }
}

class SingleCommandTest : public OperationsFixture {};

// Delivery and verdict are separate: the console reports a command that went through, while the
// result value 0 still makes the call return false. No message box appears, unlike for a refusal
// by the box.
TEST_F(SingleCommandTest, ResultZeroIsAFailureAlthoughTheBoxCarriedItOut) {
  UseBox("result.lock = 0\n");
  EXPECT_FALSE(ops->RunLabelledCommand(kLockCommand));
  EXPECT_EQ(log.Text(), std::string(kTs) + "加密失败！\r\n");
  EXPECT_NE(console.text.find("Command succeeds.\n"), std::string::npos);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SingleCommandTest, BlankCheckOfAUsedChipFails) {
  UseBox();
  // SetChipBytes edits memory.bin in place, so it comes after UseBox, and the box picks the byte
  // up when the command connects. The literal works because the byte is not zero; a "\x00" literal
  // would become an empty string.
  SetChipBytes(0x100, "\x01");
  EXPECT_FALSE(ops->RunLabelledCommand(kBlankCheckCommand));
  EXPECT_EQ(log.Text(), std::string(kTs) + "查空失败！\r\n");
}

TEST_F(SingleCommandTest, RefusedLockShowsTheRefusal) {
  UseBox("deny = lock\n");
  EXPECT_FALSE(ops->RunLabelledCommand(kLockCommand));
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"拒绝执行！"});
  EXPECT_EQ(log.Text(), std::string(kTs) + "加密失败！\r\n");
}

// Erase tests on a chip whose blocks are numbered 0 to 15 and hold 0x10000 bytes each, so block 5
// starts at 0x50000. SetUp has already connected the box when a test body starts.
class EraseTest : public OperationsFixture {
 protected:
  void SetUp() override { UseBox("model = XF8M01\n"); }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> SentBlockRanges() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (const HidReport& report : box->Sent(MemCommand::EraseBlocks)) {
      // The request carries the first and the last block, both inclusive, as adjacent big-endian
      // 32-bit values: four bytes from offset 5, then four from offset 9.
      ranges.emplace_back(report.ReadBigEndian32(5), report.ReadBigEndian32(9));
    }
    return ranges;
  }
  static std::string Erased(std::uint32_t first, std::uint32_t last) {
    return std::string(kTs) + "擦除块：" + std::to_string(first) + " - " + std::to_string(last) + "\r\n" + kTs +
           "擦除 ... 请等待：容量 X 6.25秒/MByte\r\n";
  }
};

TEST_F(EraseTest, OneBlock) {
  // One byte inside block 5 and the very first byte of block 6 are marked. The first must become
  // 0xFF and the second must survive, which catches an erase that runs one block too far.
  SetChipBytes(5 * 0x10000 + 7, Bytes({0x12}));
  SetChipBytes(6 * 0x10000, Bytes({0x34}));
  fields.eraseRange = "5";
  EXPECT_TRUE(ops->EraseFlash());
  EXPECT_EQ(SentBlockRanges(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 5}}));
  EXPECT_EQ(log.Text(), Erased(5, 5));
  EXPECT_EQ(ChipBytes(5 * 0x10000 + 7, 1), Bytes({0xFF}));
  EXPECT_EQ(ChipBytes(6 * 0x10000, 1), Bytes({0x34}));
}

TEST_F(EraseTest, RangeWithBlanksAndDashes) {
  // Outer blanks and a leading or trailing dash are dropped, so both texts mean blocks 3 to 7. A
  // doubled dash between the numbers is not tolerated, as the rejected texts below show.
  for (const char* text : {"  3 - 7  ", "-3-7-"}) {
    fields.eraseRange = text;
    EXPECT_TRUE(ops->EraseFlash());
  }
  EXPECT_EQ(SentBlockRanges(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 7}, {3, 7}}));
}

TEST_F(EraseTest, AllBlocksIgnoresTheField) {
  SetChipBytes(15 * 0x10000, Bytes({0x00}));
  fields.eraseAll = true;
  // An empty range is rejected when it is used, so success here shows that eraseAll keeps the
  // field from being read.
  fields.eraseRange = "";
  EXPECT_TRUE(ops->EraseFlash());
  EXPECT_EQ(box->Sent(MemCommand::EraseAll).size(), 1U);
  EXPECT_TRUE(box->Sent(MemCommand::EraseBlocks).empty());
  EXPECT_EQ(log.Text(), Erased(0, 15));
  EXPECT_EQ(ChipBytes(15 * 0x10000, 1), Bytes({0xFF}));
}

struct RejectedCase {
  const char* text;
  const char* message;
};
// GoogleTest finds this overload through the namespace of RejectedCase, so it must stay there. The
// quotes keep empty and blank texts visible in the output.
void PrintTo(const RejectedCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class EraseRejectTest : public EraseTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(EraseRejectTest, NothingIsSent) {
  fields.eraseRange = GetParam().text;
  EXPECT_FALSE(ops->EraseFlash());
  // The text is checked completely before anything is written to the box, so a bad range can't
  // cause a partial erase.
  EXPECT_TRUE(box->requests.empty());
  EXPECT_EQ(prompter.messages, std::vector<std::string>{GetParam().message});
  EXPECT_EQ(log.Text(), std::string(kTs) + GetParam().message + "\r\n");
}

// Blanks alone or dashes alone count as empty, but "- -" counts as not decimal. "3--7" gets the
// same message as three numbers. 4294967296 is 2^32, one more than 32 bits can hold.
INSTANTIATE_TEST_SUITE_P(Texts, EraseRejectTest,
                         ::testing::Values(RejectedCase{"", "参数不能为空！"}, RejectedCase{"  ", "参数不能为空！"},
                                           RejectedCase{"--", "参数不能为空！"}, RejectedCase{"3--7", "参数太多！"},
                                           RejectedCase{"1-2-3", "参数太多！"},
                                           RejectedCase{"a-3", "警告！ “擦除块”不是十进制数：a-3"},
                                           RejectedCase{"- -", "警告！ “擦除块”不是十进制数：- -"},
                                           RejectedCase{"1-4294967296", "警告！ “擦除块”超出 32 位：1-4294967296"}));

// This uses SingleCommandTest because EraseTest would already have connected a different model in
// SetUp. The range "2" is well formed, so the refusal comes from the box, and the log then holds
// one failure line instead of the two erase lines.
TEST_F(SingleCommandTest, RefusedEraseOfAnOtpChip) {
  UseBox("model = KV5512\n");
  fields.eraseRange = "2";
  EXPECT_FALSE(ops->EraseFlash());
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"拒绝执行！"});
  EXPECT_EQ(log.Text(), std::string(kTs) + "执行失败！\r\n");
}

// LastOk belongs to other operations, so it is checked from both sides: a refused and a rejected
// erase must leave it true, and later a successful erase must leave it false.
TEST_F(EraseTest, EraseLeavesLastOkAlone) {
  ASSERT_TRUE(ops->RunLabelledCommand(kOtpSpiResetCommand));
  fields.eraseRange = "99";  // beyond the chip: refused by the box
  EXPECT_FALSE(ops->EraseFlash());
  EXPECT_TRUE(ops->LastOk());
  fields.eraseRange = "";
  EXPECT_FALSE(ops->EraseFlash());
  EXPECT_TRUE(ops->LastOk());

  // Bytes is needed for a zero byte. The failing blank check that follows is what turns LastOk
  // false.
  SetChipBytes(0x20000, Bytes({0x00}));
  ASSERT_FALSE(ops->RunLabelledCommand(kBlankCheckCommand));  // the chip is no longer blank
  fields.eraseRange = "1";
  EXPECT_TRUE(ops->EraseFlash());
  EXPECT_FALSE(ops->LastOk());
}

}  // namespace
}  // namespace quillon
