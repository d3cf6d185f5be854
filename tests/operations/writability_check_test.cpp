// The check before every burn against the emulated box: a chip that cannot end up holding the image is refused
// before anything is written, one that holds it already is not burnt again, and a locked one is burnt only when the
// operator (or --force) says so. OTP and flash alike.
#include <gtest/gtest.h>

#include "operations/chip_type.h"
#include "operations_fixture.h"

namespace quillon {
namespace {

class WritabilityCheckTest : public OperationsFixture {
 protected:
  // A box of `model` with the chip type selected as the operator does, and a 200-byte image at 0.
  void Prepare(const std::string& model, const std::string& ini = "") {
    UseBox("model = " + model + "\n" + ini);
    fields.SelectChipTypeEntry(model);
    ASSERT_TRUE(ops->SelectChipType()) << log.Text();
    LoadPattern(200);
    SetRange("0000", "200");
  }
  std::size_t Writes() const { return box->Sent(MemCommand::MemWrite).size(); }
};

enum class Chip { Blank, SameImage, OtherWritable, OtherConflicting, Locked };

struct CheckCase {
  const char* name;
  const char* model;
  Chip chip;
  UncheckedBurn unchecked;
  bool operatorSaysOk;  // the answer to the locked-chip question
  bool burns;           // image data reaches the box
  const char* logLine;  // in the log after the burn's timestamp (empty: only the usual lines)
};

class WritabilityTableTest : public WritabilityCheckTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(WritabilityTableTest, ChipIsReadBeforeAnythingIsWritten) {
  const CheckCase& c = GetParam();
  const bool flash = std::string(c.model) == "XF8M01";
  Prepare(c.model);
  const char blank = flash ? '\xFF' : '\0';
  std::string cells(200, blank);
  switch (c.chip) {
    case Chip::Blank:
    case Chip::Locked:
      break;
    case Chip::SameImage:
      cells = ImageBytes(0, 200);
      break;
    case Chip::OtherWritable:
      // OTP: some of the image's bits already set; flash: extra bits set that the image clears.
      for (std::uint32_t i = 0; i < 200; ++i) {
        const auto wanted = static_cast<std::uint8_t>(ImageBytes(i, 1)[0]);
        cells[i] = static_cast<char>(flash ? (wanted | 0x80) : (wanted & 0x0F));
      }
      cells[150] = flash ? '\xFF' : '\0';
      break;
    case Chip::OtherConflicting:
      // The image, but cells 0x40 and 0x90 hold a bit the image does not want and programming cannot undo: an
      // OTP bit set where the image has 0, a flash bit cleared where it has 1.
      cells = ImageBytes(0, 200);
      for (const std::size_t at : {std::size_t{0x40}, std::size_t{0x90}}) {
        const auto wanted = static_cast<std::uint8_t>(cells[at]);
        const auto bit = static_cast<std::uint8_t>(flash ? (wanted & -wanted) : (~wanted & (wanted + 1)));
        ASSERT_NE(bit, 0) << at;
        cells[at] = static_cast<char>(wanted ^ bit);
      }
      break;
  }
  SetChipBytes(0, cells);
  if (c.chip == Chip::Locked) boxDir.WriteFile("state.ini", "locked = 1\n");
  ops->SetUncheckedBurn(c.unchecked);
  prompter.answers = {c.operatorSaysOk};
  const std::size_t mark = log.Text().size();

  const bool burnt = ops->Burn();
  const std::string text = log.Text().substr(mark);
  EXPECT_EQ(burnt, c.burns) << text;
  EXPECT_EQ(Writes() > 0, c.burns) << text;
  // A burn leaves the image; a refused or skipped one leaves the chip as it was.
  EXPECT_EQ(ChipBytes(0, 200), c.burns ? ImageBytes(0, 200) : cells);
  if (*c.logLine != '\0') {
    EXPECT_NE(text.find(c.logLine), std::string::npos) << text;
  }
  // The check costs one read of the range.
  EXPECT_EQ(box->Sent(MemCommand::MemRead).size(), 1U);
}

const CheckCase kCheckCases[] = {
    {"OtpBlank", "KV5512", Chip::Blank, UncheckedBurn::Ask, false, true, ""},
    {"OtpSameImage", "KV5512", Chip::SameImage, UncheckedBurn::Ask, false, false, "芯片已有此映像，不再烧写。\r\n"},
    {"OtpPartlyWritten", "KV5512", Chip::OtherWritable, UncheckedBurn::Ask, false, true, ""},
    {"OtpOtherImage", "KV5512", Chip::OtherConflicting, UncheckedBurn::Ask, false, false,
     "警告！ 芯片不能写成此映像：自 00000040 起共 2 个单元写不成（OTP 单元已为 1 而映像要 "
     "0）；芯片已有其他内容，不烧写。"},
    {"OtpLockedCancelled", "KV5512", Chip::Locked, UncheckedBurn::Ask, false, false,
     "警告！ 芯片拒绝读出（已加密），无法检查能否写入，不烧写。\r\n"},
    {"OtpLockedConfirmed", "KV5512", Chip::Locked, UncheckedBurn::Ask, true, true,
     "警告！ 芯片拒绝读出（已加密），无法检查能否写入，不经检查烧写。\r\n"},
    {"OtpLockedRefused", "KV5512", Chip::Locked, UncheckedBurn::Refuse, true, false, "不烧写。"},
    {"OtpLockedForced", "KV5512", Chip::Locked, UncheckedBurn::Force, false, true, "不经检查烧写。"},
    {"FlashBlank", "XF8M01", Chip::Blank, UncheckedBurn::Ask, false, true, ""},
    {"FlashSameImage", "XF8M01", Chip::SameImage, UncheckedBurn::Ask, false, false, "芯片已有此映像，不再烧写。\r\n"},
    {"FlashPartlyCleared", "XF8M01", Chip::OtherWritable, UncheckedBurn::Ask, false, true, ""},
    {"FlashOtherImage", "XF8M01", Chip::OtherConflicting, UncheckedBurn::Ask, false, false,
     "自 00000040 起共 2 个单元写不成（Flash 单元为 0 而映像要 1，须先擦除）；芯片已有其他内容，不烧写。"},
    {"FlashLockedCancelled", "XF8M01", Chip::Locked, UncheckedBurn::Ask, false, false, "无法检查能否写入，不烧写。"},
    {"FlashLockedForced", "XF8M01", Chip::Locked, UncheckedBurn::Force, false, true, "不经检查烧写。"},
};

INSTANTIATE_TEST_SUITE_P(Chips, WritabilityTableTest, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& param) {
                           return std::string(param.param.name);
                         });

// A range (or the record area) that runs past the chip's end: the box refuses to read it as it refuses a locked chip,
// and a burn over it stops at the end with the chip half written. It is refused before anything is written,
// whatever the operator or --force says: at once with the size of the model selected, after telling it from a lock
// with "None".
struct BeyondCase {
  const char* name;
  const char* chip;      // the blank chip in the socket
  const char* model;     // selected for it
  const char* start;     // the range, hexadecimal
  const char* length;    // hexadecimal
  const char* recordAt;  // the rolling-code record's address (empty: rolling code off)
  bool locked;
  UncheckedBurn unchecked;
  bool burns;
  unsigned reads;       // memory reads the burn sent
  const char* logLine;  // in the log after the burn's timestamp
};

class RangeBeyondChipTest : public WritabilityCheckTest, public ::testing::WithParamInterface<BeyondCase> {};

TEST_P(RangeBeyondChipTest, RangePastTheEndIsRefusedBeforeAnythingIsWritten) {
  const BeyondCase& c = GetParam();
  if (*c.recordAt != '\0') files.values[7] = c.recordAt;
  UseBox(std::string("model = ") + c.chip + "\n");
  if (*c.recordAt != '\0') RollnumOn();
  fields.SelectChipTypeEntry(c.model);
  ASSERT_TRUE(ops->SelectChipType()) << log.Text();
  if (c.locked) boxDir.WriteFile("state.ini", "locked = 1\n");
  LoadPattern(0x10000);
  SetRange(c.start, c.length, true);
  ops->SetUncheckedBurn(c.unchecked);
  prompter.answers = {true};  // the operator would burn a locked chip unchecked
  box->requests.clear();
  const std::size_t mark = log.Text().size();

  const bool burnt = ops->Burn();
  const std::string text = log.Text().substr(mark);
  EXPECT_EQ(burnt, c.burns) << text;
  EXPECT_EQ(Writes() > 0, c.burns) << text;
  EXPECT_EQ(box->Sent(MemCommand::MemRead).size(), c.reads) << text;
  EXPECT_NE(text.find(c.logLine), std::string::npos) << text;
  if (!c.burns) {
    EXPECT_TRUE(prompter.warnings.empty());  // nothing to ask: the range cannot be burnt
    EXPECT_EQ(ops->LastVerdict(), "failed at check");
    EXPECT_EQ(ChipMemory().find_first_not_of('\0'), std::string::npos);
  }
}

const BeyondCase kBeyondCases[] = {
    {"Image64KiB", "KV5512", "KV5512", "0", "10000", "", false, UncheckedBurn::Ask, false, 0,
     "警告！ 范围超出芯片容量：KV5512 容量 32768 字节（00000000 - 00007FFF），烧写范围 00000000 - 0000FFFF，不烧写。"},
    {"ForcedPastTheEnd", "KV5512", "KV5512", "7000", "2000", "", false, UncheckedBurn::Force, false, 0,
     "烧写范围 00007000 - 00008FFF，不烧写。"},
    {"SmallerModelSelected", "KV5512", "KV5520", "3F00", "200", "", false, UncheckedBurn::Ask, false, 0,
     "警告！ 范围超出芯片容量：KV5520 容量 16384 字节（00000000 - 00003FFF），烧写范围 00003F00 - 000040FF，不烧写。"},
    {"WholeChipFits", "KV5512", "KV5512", "0", "8000", "", false, UncheckedBurn::Ask, true, 1,
     "实际写入字节数：32768，成功！"},
    {"RecordPastTheEnd", "KV5520", "KV5520", "0", "80", "3FF8", false, UncheckedBurn::Ask, false, 0,
     "KV5520 容量 16384 字节（00000000 - 00003FFF），滚码记录 00003FF8 - 00004007，不烧写。"},
    {"NoModelImage64KiB", "KV5512", "None", "0", "10000", "", false, UncheckedBurn::Ask, false, 2,
     "警告！ 范围超出芯片容量：芯片可读出（未加密），编程器却拒绝读出烧写范围 00000000 - 0000FFFF，范围超出芯片末尾"
     "（未选芯片型号，容量未知），不烧写。"},
    {"NoModelForced", "KV5512", "None", "7000", "2000", "", false, UncheckedBurn::Force, false, 2,
     "烧写范围 00007000 - 00008FFF，范围超出芯片末尾"},
    {"NoModelRecordPastTheEnd", "KV5520", "None", "0", "80", "3FF8", false, UncheckedBurn::Ask, false, 2,
     "滚码记录 00003FF8 - 00004007，范围超出芯片末尾"},
    // The short read at the chip's start is refused too: the chip is locked, as before.
    {"NoModelLockedChip", "KV5512", "None", "0", "100", "", true, UncheckedBurn::Refuse, false, 2,
     "警告！ 芯片拒绝读出（已加密），无法检查能否写入，不烧写。"},
    {"NoModelLockedChipForced", "KV5512", "None", "0", "100", "", true, UncheckedBurn::Force, true, 2,
     "不经检查烧写。"},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RangeBeyondChipTest, ::testing::ValuesIn(kBeyondCases),
                         [](const ::testing::TestParamInfo<BeyondCase>& param) {
                           return std::string(param.param.name);
                         });

// A second press of "烧写" with rolling-code burning on used to write a second record over the first (an OTP record
// became the OR of two codes) and consume two codes. The chip that holds the image and a record is left alone.
TEST_F(WritabilityCheckTest, RepeatedBurnWithRollingCodeLeavesTheChipAndTheCode) {
  UseBox();
  RollnumOn();
  LoadPattern(0x2000);
  SetRange("0000", "8192");
  ASSERT_TRUE(ops->Burn()) << log.Text();
  const std::uint32_t next = engine.NextRollnum();
  const std::string chip = ChipBytes(0, 0x2000);
  const std::size_t writes = Writes();

  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->Burn());
  EXPECT_TRUE(log.Text().substr(mark).ends_with("芯片已有此映像，不再烧写。\r\n")) << log.Text().substr(mark);
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(ChipBytes(0, 0x2000), chip);
  EXPECT_EQ(engine.NextRollnum(), next);

  // The automatic sequence reaches the check through the burn: nothing is written, no verify, no rollback.
  EXPECT_FALSE(ops->AutoSequence());
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(engine.NextRollnum(), next);
  EXPECT_EQ(log.Text().find("滚码自增回撤"), std::string::npos);
}

// The record's cells count even when the record lies outside the range: a chip whose record area holds an old
// record cannot take a new one.
TEST_F(WritabilityCheckTest, OldRecordOutsideTheRangeIsRefused) {
  UseBox();
  RollnumOn();
  LoadPattern(0x100);
  SetRange("0000", "256");
  SetChipBytes(0x1FF0, std::string(16, '\xFF'));
  EXPECT_FALSE(ops->Burn());
  EXPECT_NE(log.Text().find("自 00001FF0 起共"), std::string::npos) << log.Text();
  EXPECT_EQ(Writes(), 0U);
  EXPECT_EQ(box->Sent(MemCommand::MemRead).size(), 2U);  // the range, then the record area
}

// On flash the record area is left erased by the image transfer (0xFF, not 0x00, which would clear its bits), so the
// record can be written over it and verifies.
TEST_F(WritabilityCheckTest, FlashChipTakesItsRecord) {
  Prepare("XF8M01");
  RollnumOn();
  LoadPattern(0x2000);
  SetRange("0000", "8192");
  ASSERT_TRUE(ops->AutoSequence()) << log.Text();
  const RollnumRecordBytes record = RollnumRecord{0x1A2B, testing::CpDirectoryBuilder::CodeValue(8, 0x1A2B % 7),
                                                  testing::CpDirectoryBuilder::CodeValue(6, 0x1A2B % 7), 0}
                                        .Bytes();
  EXPECT_EQ(ChipBytes(0x1FF0, 16), std::string(record.begin(), record.end()));
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
}

// The record area is verified byte for byte whatever the skip window says; before, the default window 1FF0-1FFF
// hid the whole record and the record check passed having compared nothing.
TEST_F(WritabilityCheckTest, RecordIsVerifiedWhateverTheSkipWindowSays) {
  UseBox("stuck_bits = 0x1FF0:0x01\n");  // the rolling code's low byte 0x2B cannot take its bit 0
  RollnumOn();
  LoadPattern(0x2000);
  SetRange("0000", "8192");
  ASSERT_TRUE(ops->Burn()) << log.Text();
  fields.verifySkip = true;  // 1FF0 to 1FFF
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->VerifyChip());
  const std::string text = log.Text().substr(mark);
  EXPECT_NE(text.find("校验成功！\r\n"), std::string::npos) << text;  // the image outside the window
  EXPECT_TRUE(text.ends_with("滚码校验失败！\r\n")) << text;
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_NE(prompter.messages.back().find(": 00001FF0 | 2A | 2B"), std::string::npos) << prompter.messages.back();
}

}  // namespace
}  // namespace quillon
