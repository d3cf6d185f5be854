// The production journal as the device operations keep it: a reserved line before a record goes out, one final
// line per chip operation, and no chip called good whose record could not be written.
#include <gtest/gtest.h>

#include "hash/md5_hasher.h"
#include "operations_fixture.h"
#include "platform/station_identity.h"
#include "production/journal_check.h"
#include "production/journal_file.h"
#include "support/station_files.h"

namespace quillon {
namespace {

class JournalOperationsTest : public OperationsFixture {
 protected:
  std::vector<JournalRecord> Journal() const {
    const JournalContents contents = ReadJournal(JournalPath(dir.Path()));
    EXPECT_TRUE(contents.problems.empty());
    return contents.records;
  }
  static std::string Steps(const JournalRecord& record) {
    std::string text;
    for (const JournalStep& step : record.steps) text += step.name + (step.ok ? "+ " : "- ");
    return text;
  }
  void StartChip(const std::string& ini = "") {
    UseBox(ini);
    RollnumOn();
    LoadPattern(0x100);
    SetRange("0000", "256");
    fields.SelectChipTypeEntry("KV5520");
  }
};

TEST_F(JournalOperationsTest, AGoodChipLeavesItsReservationAndItsVerdict) {
  StartChip();
  ASSERT_TRUE(ops->AutoSequence()) << log.Text();
  const std::vector<JournalRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 2U);
  const JournalRecord& reserved = journal[0];
  const JournalRecord& final = journal[1];
  EXPECT_EQ(reserved.verdict, "reserved");
  EXPECT_EQ(Steps(reserved), "burn+ reserve+ ");
  EXPECT_EQ(final.operation, reserved.operation);
  EXPECT_EQ(final.verdict, "passed");
  EXPECT_EQ(Steps(final), "burn+ reserve+ record+ verify+ record-verify+ ");
  EXPECT_EQ(final.kind, "auto");
  EXPECT_EQ(final.time, "2016-03-02 09:05:03");
  EXPECT_EQ(final.station, StationName());
  EXPECT_EQ(final.programmer, "emulator:" + boxDir.Path().string());
  EXPECT_EQ(final.chipModel, "KV5520");
  EXPECT_EQ(final.rollnum, 0x1A2BU);
  EXPECT_EQ(final.sync4, testing::CpDirectoryBuilder::CodeValue(8, 0x1A2B % 7));
  EXPECT_EQ(final.start, 0U);
  EXPECT_EQ(final.length, 256U);
  Md5Hasher hasher;
  EXPECT_EQ(final.imageMd5, hasher.HashBuffer(ImageBytes(0, 256).data(), 256));
  EXPECT_TRUE(CheckJournal(journal, CodeRangeState{0x1000, 0x1FFF, FileNextRollnum()}).Ok());
}

struct VerdictCase {
  const char* name;
  std::string ini;
  bool chipProgrammedBefore;
  const char* steps;
  std::uint32_t fileNext;  // the code the next chip receives
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class JournalVerdictTest : public JournalOperationsTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(JournalVerdictTest, FailedChipsNameTheirStepAndTheirCode) {
  const VerdictCase& c = GetParam();
  StartChip(c.ini);
  if (c.chipProgrammedBefore) SetChipBytes(0x1FF4, Bytes({0xFF}));
  EXPECT_FALSE(ops->AutoSequence());
  const std::vector<JournalRecord> journal = Journal();
  ASSERT_FALSE(journal.empty());
  const JournalRecord& final = journal.back();
  EXPECT_EQ(Steps(final), c.steps);
  EXPECT_TRUE(final.verdict.starts_with("failed at ")) << final.verdict;
  EXPECT_EQ(FileNextRollnum(), c.fileNext);
  const JournalCheck check = CheckJournal(journal, CodeRangeState{0x1000, 0x1FFF, FileNextRollnum()});
  EXPECT_TRUE(check.Ok());
  EXPECT_EQ(check.passedChips, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, JournalVerdictTest,
    ::testing::Values(
        // The check's two reads, the image (5 data reports + marker) answered, the record's first report not: the
        // code is used up. The box that stopped answering is a failed step after the one it was lost in.
        VerdictCase{"record_lost", "silent_after = 8\n", false, "burn+ reserve+ record- programmer-answer- ", 0x1A2C},
        VerdictCase{"image_lost", "silent_after = 4\n", false, "burn- programmer-answer- ", 0x1A2B},
        // A record cell that never programs: the verify fails; the chip carries most of the code, which stays
        // used up.
        VerdictCase{"record_verify_keeps", "stuck_bits = 0x1FF4:0xFF\n", false,
                    "burn+ reserve+ record+ verify+ record-verify- ", 0x1A2C},
        // No record cell programs: the record area reads blank and the code is given back.
        VerdictCase{"record_verify_gives_back", "stuck_bits = " + testing::StuckRecordArea() + "\n", false,
                    "burn+ reserve+ record+ verify+ record-verify- give-back+ ", 0x1A2B}),
    [](const ::testing::TestParamInfo<VerdictCase>& param) { return std::string(param.param.name); });

TEST_F(JournalOperationsTest, AJournalThatCannotBeWrittenStopsTheRecordAndFailsTheChip) {
  StartChip();
  std::filesystem::create_directory(JournalPath(dir.Path()));  // a folder where the journal should be
  EXPECT_FALSE(ops->AutoSequence());
  // The code was used up, but its record never went out: no chip carries it.
  EXPECT_EQ(ChipBytes(0x1FF0, 16), std::string(16, '\0'));
  EXPECT_EQ(FileNextRollnum(), 0x1A2CU);
  EXPECT_NE(log.Text().find("警告！ 生产记录写入失败，不写入滚码 00001A2B：" + JournalPath(dir.Path()).string()),
            std::string::npos)
      << log.Text();

  // Without rolling code, a verify whose record cannot be kept is not called good either.
  prompter.answers = {false};
  engine.ToggleRollnumBurning();
  prompter.messages.clear();
  EXPECT_FALSE(ops->VerifyChip());
  EXPECT_FALSE(ops->LastOk());
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_TRUE(prompter.messages[0].starts_with("警告！ 生产记录写入失败：")) << prompter.messages[0];
}

TEST_F(JournalOperationsTest, WithoutACpDirectoryNothingIsJournaled) {
  UseBox();
  LoadPattern(0x100);
  SetRange("0000", "256");
  EXPECT_TRUE(ops->Burn());
  EXPECT_TRUE(ops->VerifyChip());
  EXPECT_FALSE(std::filesystem::exists(JournalPath(dir.Path())));
  EXPECT_EQ(ops->Tally().passed, 2U);
}

TEST_F(JournalOperationsTest, TheTallyCountsThisStationsInterruptedCodes) {
  StartChip();
  std::string error;
  JournalRecord left;
  left.time = "2016-03-02 08:00:00";
  left.operation = "earlier-1";
  left.kind = "auto";
  left.station = StationName();
  left.rollnum = 0x1A2A;
  left.steps = {{kStepBurn, true}, {kStepReserve, true}};
  left.verdict = kVerdictReserved;
  ASSERT_TRUE(AppendJournalRecord(JournalPath(dir.Path()), left, error));
  left.operation = "elsewhere-1";
  left.station = "another-station";
  ASSERT_TRUE(AppendJournalRecord(JournalPath(dir.Path()), left, error));
  ops->CountInterruptedFromJournal();
  EXPECT_EQ(ops->Tally().interrupted, 1U);
  EXPECT_TRUE(ops->AutoSequence());
  EXPECT_EQ(ops->Tally().passed, 1U);
  EXPECT_EQ(ops->Tally().failed, 0U);
}

}  // namespace
}  // namespace quillon
