// The automatic sequence end to end against the emulated box: every chip model, a rolling-code production run, a
// chip that was programmed before, a box that stops answering, and the code given back when a verify fails.
#include <gtest/gtest.h>

#include "operations/labelled_commands.h"
#include "operations_fixture.h"
#include "platform/text_format.h"
#include "rollnum/cp_file_code_source.h"
#include "support/station_files.h"

namespace quillon {
namespace {

using testing::CpDirectoryBuilder;

class AutoSequenceTest : public OperationsFixture {
 protected:
  // A fresh chip of the same model in the socket: every cell blank.
  void NewChip(char blank = '\0') { boxDir.WriteFile("memory.bin", std::string(ChipMemory().size(), blank)); }
  std::string LogSince(std::size_t mark) const { return log.Text().substr(mark); }
  static std::string Ts(const std::string& line) { return std::string(kTs) + line; }
  static std::string Burnt(std::uint32_t count) {
    return Ts(StrFormat("需要写入字节数：%u\r\n", count)) + Ts(StrFormat("实际写入字节数：%u，成功！\r\n", count));
  }
  static std::string RecordBurnt(std::uint32_t code) {
    return Ts("需要写入字节数：16\r\n") +
           Ts(StrFormat("滚码=0x%08X, RF同步码4B=0x%08X, RF同步码3B=0x%06X\r\n", code,
                        CpDirectoryBuilder::CodeValue(8, code % 7), CpDirectoryBuilder::CodeValue(6, code % 7))) +
           Ts("实际写入字节数：16，成功！\r\n");
  }
  // The record a chip with `code` carries.
  static std::string Record(std::uint32_t code) {
    const RollnumRecordBytes bytes =
        RollnumRecord{code, CpDirectoryBuilder::CodeValue(8, code % 7), CpDirectoryBuilder::CodeValue(6, code % 7), 0}
            .Bytes();
    return std::string(bytes.begin(), bytes.end());
  }
  // How many reports the box took before the last one sent with `command` (and, for a write, a count of 0: the
  // end-of-write marker), or up to and including it with `through`.
  std::size_t ReportsAround(MemCommand command, bool through) const {
    std::size_t last = 0;
    for (std::size_t i = 0; i < box->requests.size(); ++i) {
      const HidReport& report = box->requests[i].report;
      if (report.Is(ReportCategory::Mem, static_cast<std::uint8_t>(command)) &&
          (command != MemCommand::MemWrite || report.Count() == 0)) {
        last = through ? i + 1 : i;
      }
    }
    return last;
  }
  // The Mem commands sent, in order, as their codes.
  std::vector<int> MemCommandsSent() const {
    std::vector<int> codes;
    for (const auto& request : box->requests) {
      if (request.category == static_cast<int>(ReportCategory::Mem)) codes.push_back(request.command);
    }
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
  }
  std::size_t Count(const std::string& text, const std::string& part) const {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

struct ModelCase {
  const char* model;
  const char* announcement;
  std::vector<const char*> selfTests;  // their verdict lines
  std::vector<int> memCommands;        // the Mem commands sent, repeats folded (the burn reads the chip first)
  char blank;
};
void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.model; }

class AutoModelTest : public AutoSequenceTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(AutoModelTest, FullRunOnADetectedChip) {
  const ModelCase& c = GetParam();
  UseBox(std::string("model = ") + c.model + "\n");
  ASSERT_TRUE(ops->DetectChipType());
  ASSERT_EQ(fields.chipTypeEntry, c.model);
  LoadPattern(0x1000, 0x5A);
  SetRange("0000", "4096");
  box->requests.clear();
  sleeper.pauses.clear();
  const std::size_t mark = log.Text().size();

  EXPECT_TRUE(ops->AutoSequence());
  EXPECT_TRUE(ops->LastOk());
  std::string expected = "\r\n" + Ts(c.announcement);
  for (const char* line : c.selfTests) expected += Ts(line);
  expected += Burnt(4096) + Ts("校验成功！\r\n") + "\r\n";
  EXPECT_EQ(LogSince(mark), expected);
  EXPECT_EQ(MemCommandsSent(), c.memCommands);
  EXPECT_EQ(ChipBytes(0, 0x1000), ImageBytes(0, 0x1000));
  EXPECT_EQ(ChipBytes(0x1000, 1), std::string(1, c.blank));
  // 200 ms after the burn, then 20 ms after each of the 79 chunks verified.
  std::vector<unsigned> pauses{200};
  pauses.insert(pauses.end(), 79, 20);
  EXPECT_EQ(sleeper.pauses, pauses);
}

constexpr int kBlankTest = 0x30, kWordBitLine = 0x31, kPreProgram = 0x32, kRead = 0x03, kWrite = 0x04;

INSTANTIATE_TEST_SUITE_P(
    Models, AutoModelTest,
    ::testing::Values(ModelCase{"KV5512",
                                "自动 ＝ 查空测试 + 字位线测试 + 预编程测试 + 烧写 + 校验\r\n",
                                {"查空测试成功！\r\n", "字位线完整性测试成功！\r\n", "预编程测试成功！\r\n"},
                                {kBlankTest, kWordBitLine, kPreProgram, kRead, kWrite, kRead},
                                '\0'},
                      ModelCase{"FPGA_KV5512",
                                "自动 ＝ 查空测试 + 烧写 + 校验\r\n",
                                {"查空测试成功！\r\n"},
                                {kBlankTest, kRead, kWrite, kRead},
                                '\0'},
                      ModelCase{"KV5520", "自动 ＝ 烧写 + 校验\r\n", {}, {kRead, kWrite, kRead}, '\0'},
                      ModelCase{"XF8M01", "自动 ＝ 烧写 + 校验\r\n", {}, {kRead, kWrite, kRead}, '\xFF'}));

TEST_F(AutoSequenceTest, NoSelectionBurnsAndVerifiesOnly) {
  UseBox();
  fields.chipTypeEntry = "";
  LoadPattern(0x100);
  SetRange("0000", "256");
  EXPECT_TRUE(ops->AutoSequence());
  EXPECT_EQ(log.Text(), "\r\n" + Ts("自动 ＝ 烧写 + 校验\r\n") + Burnt(256) + Ts("校验成功！\r\n") + "\r\n");
}

TEST_F(AutoSequenceTest, FailedSelfTestEndsTheSequence) {
  UseBox("result.bist-blank-test = 0\n");
  RollnumOn();
  fields.chipTypeEntry = "KV5512";
  LoadPattern(0x100);
  SetRange("0000", "256");
  box->requests.clear();
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->AutoSequence());
  EXPECT_EQ(LogSince(mark), "\r\n" + Ts("自动 ＝ 查空测试 + 字位线测试 + 预编程测试 + 烧写 + 校验\r\n") +
                                Ts("查空测试失败！\r\n") + "\r\n");
  EXPECT_EQ(MemCommandsSent(), std::vector<int>{kBlankTest});
  EXPECT_TRUE(sleeper.pauses.empty());
  EXPECT_EQ(FileNextRollnum(), 0x1A2BU);
}

TEST_F(AutoSequenceTest, RefusedBurnEndsWithoutVerifyOrRollback) {
  UseBox();
  RollnumOn();
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->AutoSequence());
  EXPECT_EQ(LogSince(mark), "\r\n" + Ts("自动 ＝ 烧写 + 校验\r\n") + Ts("警告！ 缓冲区空，不能烧写。\r\n") + "\r\n");
  EXPECT_TRUE(box->requests.empty());
  EXPECT_EQ(sleeper.pauses, std::vector<unsigned>{200});
  EXPECT_EQ(FileNextRollnum(), 0x1A2BU);
}

TEST_F(AutoSequenceTest, TwoRunsAreSeparatedByAnEmptyLine) {
  UseBox();
  LoadPattern(0x34);
  SetRange("0000", "52");
  ASSERT_TRUE(ops->AutoSequence());
  const std::size_t mark = log.Text().size();
  NewChip();
  ASSERT_TRUE(ops->AutoSequence());
  EXPECT_TRUE(log.Text().substr(0, mark).ends_with("校验成功！\r\n\r\n"));
  EXPECT_TRUE(LogSince(mark).starts_with("\r\n" + Ts("自动")));
}

TEST_F(AutoSequenceTest, ProgrammedOtpChipIsRefusedBeforeTheBurn) {
  UseBox();
  fields.chipTypeEntry = "KV5520";
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  // A chip that carries an earlier image: bits already set cannot be cleared.
  const std::string earlier(0x1000, '\x81');
  SetChipBytes(0, earlier);
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->AutoSequence());
  // Every byte whose bits the earlier image had set beyond the new one's cannot be written; the first is named.
  std::uint32_t first = 0x1000;
  std::uint32_t cells = 0;
  for (std::uint32_t a = 0; a < 0x1000; ++a) {
    if ((image.ByteAt(a) | 0x81) == image.ByteAt(a)) continue;
    first = std::min(first, a);
    ++cells;
  }
  const std::string refusal = StrFormat(
      "警告！ 芯片不能写成此映像：自 %08X 起共 %u 个单元写不成（OTP 单元已为 1 而映像要 "
      "0）；芯片已有其他内容，不烧写。",
      first, cells);
  EXPECT_EQ(LogSince(mark), "\r\n" + Ts("自动 ＝ 烧写 + 校验\r\n") + Ts(refusal + "\r\n") + "\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{refusal});
  EXPECT_EQ(ChipBytes(0, 0x1000), earlier);  // nothing was written
  EXPECT_TRUE(box->Sent(MemCommand::MemWrite).empty());
}

TEST_F(AutoSequenceTest, ProgrammerThatStopsAnsweringMidBurn) {
  // The three self tests and the check's two reads are answered, then 30 data reports of the burn; then the box
  // falls silent.
  UseBox("silent_after = 35\n");
  RollnumOn();
  fields.chipTypeEntry = "KV5512";
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->AutoSequence());
  // 30 × 52 = 1560 bytes acknowledged, no end marker: less than one whole unit counts.
  EXPECT_EQ(LogSince(mark), "\r\n" + Ts("自动 ＝ 查空测试 + 字位线测试 + 预编程测试 + 烧写 + 校验\r\n") +
                                Ts("查空测试成功！\r\n") + Ts("字位线完整性测试成功！\r\n") +
                                Ts("预编程测试成功！\r\n") + Ts("需要写入字节数：4096\r\n") +
                                Ts("实际写入字节数：0，失败！\r\n") +
                                Ts("警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器已确认 1560 字节，"
                                   "芯片已部分写入，不能再当空白芯片使用。\r\n") +
                                "\r\n");
  EXPECT_EQ(Transfers().size(), 1U);
  EXPECT_EQ(box->Sent(MemCommand::MemRead).size(), 2U);  // the check's reads only: no verify
  EXPECT_EQ(sleeper.pauses, std::vector<unsigned>{200});
  EXPECT_EQ(FileNextRollnum(), 0x1A2BU);
  EXPECT_TRUE(engine.RollnumEnabled());
}

TEST_F(AutoSequenceTest, RollingCodeProductionRun) {
  UseBox();
  RollnumOn();
  fields.chipTypeEntry = "KV5512";
  LoadPattern(0x1000);
  SetRange("0000", "4096");  // the record at 0x1FF0 lies beyond the range
  const std::string firmware = ImageBytes(0, 0x1000);

  struct Chip {
    const char* fault;     // what is wrong with the chip
    std::uint32_t preset;  // an address already programmed (0: none)
    std::uint32_t code;    // the code it receives
    bool good;
  };
  const std::vector<Chip> chips{{"good", 0, 0x1A2B, true},
                                {"programmed in the range", 0x0800, 0x1A2C, false},
                                {"good", 0, 0x1A2C, true},
                                {"programmed in the record", 0x1FF5, 0x1A2D, false},
                                {"good", 0, 0x1A2D, true}};
  for (const Chip& chip : chips) {
    SCOPED_TRACE(std::string(chip.fault) + StrFormat(" chip, code %X", chip.code));
    NewChip();
    if (chip.preset != 0) SetChipBytes(chip.preset, Bytes({0xFF}));
    prompter.messages.clear();
    const std::size_t mark = log.Text().size();

    EXPECT_EQ(ops->AutoSequence(), chip.good);
    const std::string text = LogSince(mark);
    const std::string announced = "\r\n" + Ts("自动 ＝ 查空测试 + 字位线测试 + 预编程测试 + 烧写 + 校验\r\n");
    const std::uint32_t next = chip.good ? chip.code + 1 : chip.code;
    if (chip.good) {
      EXPECT_TRUE(text.starts_with(announced + Ts("查空测试成功！\r\n") + Ts("字位线完整性测试成功！\r\n") +
                                   Ts("预编程测试成功！\r\n") + Burnt(4096) + RecordBurnt(chip.code)))
          << text;
      EXPECT_TRUE(text.ends_with(Ts("校验成功！\r\n") + Ts("滚码校验成功！\r\n") + "\r\n")) << text;
    } else {
      // The blank self test sees the programmed cell: nothing is burnt, no code is used.
      EXPECT_EQ(text, announced + Ts("查空测试失败！\r\n") + "\r\n");
    }
    EXPECT_EQ(Count(text, "滚码自增回撤"), 0U);
    // A good chip holds the firmware and its record; a bad one only what it had.
    std::string expectedChip = chip.good ? firmware : std::string(0x1000, '\0');
    std::string expectedRecord = chip.good ? Record(chip.code) : std::string(16, '\0');
    if (chip.preset == 0x0800) expectedChip[0x800] = '\xFF';
    if (chip.preset == 0x1FF5) expectedRecord[5] = '\xFF';
    EXPECT_EQ(ChipBytes(0, 0x1000), expectedChip);
    EXPECT_EQ(ChipBytes(0x1FF0, 16), expectedRecord);
    // The configuration holds the code the next chip receives, and its MD5 list agrees.
    const std::vector<std::string> lines = File2Lines();
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 2], StrFormat("Next rollnum: 0x%08X", next));
    EXPECT_EQ(lines[lines.size() - 1], StrFormat("Previous updated rollnum: 0x%08X", next));
    EXPECT_TRUE(File2HashVerifies());
    EXPECT_EQ(engine.NextRollnum(), next);
    EXPECT_TRUE(engine.RollnumEnabled());
  }
}

TEST_F(AutoSequenceTest, LastCodeOfTheRangeIsVerifiedAndGivenBack) {
  // The chip gets Rollnum max; burning switches itself off behind it, yet its record is verified and, when the
  // verify fails, the code is given back and burning is on again for it.
  files.values[10] = "0x00001FFF";
  files.values[11] = "0x00001FFF";
  UseBox("stuck_bits = " + testing::StuckRecordArea() + "\n");  // not one cell of the record programs
  RollnumOn();
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->AutoSequence());
  const std::string text = LogSince(mark);
  EXPECT_NE(text.find(RecordBurnt(0x1FFF)), std::string::npos) << text;
  EXPECT_NE(text.find("提示！ 滚码已用完 [00001000, 00001FFF]"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(Ts("校验成功！\r\n") + Ts("滚码校验失败！\r\n") + Ts("滚码自增回撤。\r\n") + "\r\n"))
      << text;
  EXPECT_EQ(engine.NextRollnum(), 0x1FFFU);
  EXPECT_EQ(FileNextRollnum(), 0x1FFFU);
  EXPECT_TRUE(File2HashVerifies());
  EXPECT_TRUE(engine.RollnumEnabled());
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, -1), 1);
  // No question about clearing the record area came up on the way.
  for (const std::string& message : prompter.messages) EXPECT_EQ(message.find("是否清空"), std::string::npos);
}

// After a failed verify a code goes back only when the chip was read and its record area holds nothing: a chip
// whose box went away during the verify, or whose record area holds anything, may carry the code (and passes a
// verify once its box answers again), so the code stays used up.
TEST_F(AutoSequenceTest, CodeGoesBackOnlyFromAChipReadWithABlankRecordArea) {
  UseBox();
  RollnumOn();
  fields.chipTypeEntry = "KV5512";
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  ASSERT_TRUE(ops->AutoSequence()) << log.Text();
  // Counted on a good chip: the reports up to the record's end-of-write marker, and those before the record verify.
  const std::size_t burnt = ReportsAround(MemCommand::MemWrite, true);
  const std::size_t imageVerified = ReportsAround(MemCommand::MemRead, false);
  ASSERT_GT(imageVerified, burnt);

  struct Case {
    const char* name;
    std::string faults;
    bool givenBack;
  };
  const std::vector<Case> cases{
      {"box unplugged in the verify", StrFormat("unplug_after = %zu\n", burnt), false},
      {"box silent in the verify", StrFormat("silent_after = %zu\n", burnt), false},
      {"box unplugged in the record verify", StrFormat("unplug_after = %zu\n", imageVerified), false},
      {"one record byte never programs", "stuck_bits = 0x1FF4:0xFF\n", false},
      {"no record cell programs", "stuck_bits = " + testing::StuckRecordArea() + "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewChip();
    UseBox(c.faults);
    const std::uint32_t code = engine.NextRollnum();
    const std::size_t mark = log.Text().size();
    EXPECT_FALSE(ops->AutoSequence());
    const std::string text = LogSince(mark);
    EXPECT_NE(text.find(RecordBurnt(code)), std::string::npos) << text;
    EXPECT_EQ(Count(text, "滚码自增回撤。"), c.givenBack ? 1U : 0U) << text;
    EXPECT_EQ(Count(text, StrFormat("滚码 %08X 可能已在芯片上，不回撤（作废）。", code)), c.givenBack ? 0U : 1U)
        << text;
    EXPECT_EQ(FileNextRollnum(), c.givenBack ? code : code + 1);
    EXPECT_EQ(engine.NextRollnum(), c.givenBack ? code : code + 1);
  }
}

// A shared source's code is reserved before the image goes out; when the image transfer fails, no byte of the
// record was sent and the code goes back to the source for the next chip.
TEST_F(AutoSequenceTest, CodeOfAnImageTransferThatFailedGoesBackToTheSource) {
  UseBox();
  RollnumOn();
  fields.chipTypeEntry = "KV5512";
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  CpFileCodeSource source;
  ops->SetCodeSource(&source);
  // The self tests, the check's two reads and a few of the image's reports, then the box is gone.
  UseBox("unplug_after = 10\n");
  ops->SetCodeSource(&source);
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->AutoSequence());
  const std::string text = LogSince(mark);
  EXPECT_NE(text.find("滚码 00001A2B 未写入芯片，回撤。"), std::string::npos) << text;
  EXPECT_EQ(text.find("滚码=0x"), std::string::npos) << text;  // no record went out
  EXPECT_EQ(ChipBytes(0x1FF0, 16), std::string(16, '\0'));
  EXPECT_TRUE(source.Outstanding().empty());
  const std::vector<RollnumRecord> left = source.TakeLeftOver();
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left[0].rollnum, 0x1A2BU);
  EXPECT_EQ(ops->LastVerdict(), "failed at burn");
}

// The self tests are of no use for a burn that cannot be done: a range past the selected chip's end is refused
// before anything is sent.
TEST_F(AutoSequenceTest, ARangePastTheChipIsRefusedBeforeTheSelfTests) {
  UseBox();
  fields.SelectChipTypeEntry("KV5512");
  ASSERT_TRUE(ops->SelectChipType());
  LoadPattern(0x100);
  SetRange("7FF0", "256");
  box->requests.clear();
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->AutoSequence());
  const std::string text = LogSince(mark);
  EXPECT_NE(text.find("警告！ 范围超出芯片容量：KV5512 容量 32768 字节（00000000 - 00007FFF），烧写范围 00007FF0 - "
                      "000080EF，不烧写。"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("测试成功"), std::string::npos) << text;
  EXPECT_EQ(text.find("测试失败"), std::string::npos) << text;
  EXPECT_TRUE(box->requests.empty());
  EXPECT_EQ(ops->LastVerdict(), "failed at check");
}

TEST_F(AutoSequenceTest, LastCodeOfTheRangeOnAGoodChip) {
  files.values[10] = "0x00001FFF";
  files.values[11] = "0x00001FFF";
  UseBox();
  RollnumOn();
  LoadPattern(0x1000);
  SetRange("0000", "4096");
  const std::size_t mark = log.Text().size();
  EXPECT_TRUE(ops->AutoSequence());
  EXPECT_TRUE(LogSince(mark).ends_with(Ts("校验成功！\r\n") + Ts("滚码校验成功！\r\n") + "\r\n")) << LogSince(mark);
  EXPECT_EQ(ChipBytes(0x1FF0, 16), Record(0x1FFF));
  // The range is used up: burning stays off, and the next burn is not started.
  EXPECT_EQ(FileNextRollnum(), 0x2000U);
  EXPECT_FALSE(engine.RollnumEnabled());
}

}  // namespace
}  // namespace quillon
