// The production journal as the device operations keep it: a reserved line before a record goes out, one final
// line per chip operation, and no chip called good whose record could not be written.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "hash/md5_hasher.h"
#include "operations_fixture.h"
#include "platform/station_identity.h"
#include "production/journal_check.h"
#include "production/journal_file.h"
#include "production/station_tally.h"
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
  EXPECT_EQ(ops->Tally().passed, 0U);
  EXPECT_EQ(ops->Tally().failed, 1U);

  // Without rolling code, a verify whose record cannot be kept is not called good either.
  prompter.answers = {false};
  engine.ToggleRollnumBurning();
  prompter.messages.clear();
  EXPECT_FALSE(ops->VerifyChip());
  EXPECT_FALSE(ops->LastOk());
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_TRUE(prompter.messages[0].starts_with("警告！ 生产记录写入失败：")) << prompter.messages[0];
  EXPECT_EQ(ops->Tally().passed, 0U);
  EXPECT_EQ(ops->Tally().failed, 2U);
}

TEST_F(JournalOperationsTest, WithoutACpDirectoryNothingIsJournaled) {
  UseBox();
  LoadPattern(0x100);
  SetRange("0000", "256");
  EXPECT_TRUE(ops->Burn());
  EXPECT_TRUE(ops->VerifyChip());
  EXPECT_FALSE(std::filesystem::exists(JournalPath(dir.Path())));
  // One chip, burnt and then verified.
  EXPECT_EQ(ops->Tally().passed, 1U);
  EXPECT_EQ(ops->Tally().unverified, 0U);
}

std::string Counts(const ProductionTally& tally) {
  return "passed " + std::to_string(tally.passed) + ", failed " + std::to_string(tally.failed) + ", unverified " +
         std::to_string(tally.unverified);
}

// The tally counts chips: what an operator does at one station, step by step, and the tally after each step. After
// the last one a restart finds the same counts in the journal.
TEST_F(JournalOperationsTest, TheTallyCountsChipsNotClicks) {
  StartChip();
  const auto newChip = [this] { SetChipBytes(0, std::string(ChipMemory().size(), '\0')); };
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* counts;
  };
  const std::vector<Step> steps = {
      {"a burn without verify", [&] { ops->Burn(); }, "passed 0, failed 0, unverified 1"},
      {"a second click: the chip holds the image, nothing is written", [&] { ops->Burn(); },
       "passed 0, failed 0, unverified 1"},
      {"the verify of that chip", [&] { ops->VerifyChip(); }, "passed 1, failed 0, unverified 0"},
      {"a single command is no chip", [&] { ops->RunLabelledCommand(kBlankCheckCommand); },
       "passed 1, failed 0, unverified 0"},
      {"the automatic sequence on a new chip", [&] { newChip(), ops->AutoSequence(); },
       "passed 2, failed 0, unverified 0"},
      {"a verify of a blank chip fails it", [&] { newChip(), ops->VerifyChip(); }, "passed 2, failed 1, unverified 0"},
      {"a burn without verify", [&] { ops->Burn(); }, "passed 2, failed 1, unverified 1"},
      {"an empty image sends nothing", [&] { image.Clear(), ops->Burn(); }, "passed 2, failed 1, unverified 1"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(Counts(ops->Tally()), step.counts) << step.what << "\n" << log.Text();
  }
  ops->RebuildTallyFromJournal();
  EXPECT_EQ(Counts(ops->Tally()), steps.back().counts);
}

// After a restart the shift's counts come back from the journal: this station's final lines since the shift began,
// whatever time of day the shift begins.
TEST_F(JournalOperationsTest, ARestartCountsTheShiftFromTheJournal) {
  StartChip();
  const auto line = [this](const char* time, const char* station, const char* programmer, const char* kind,
                           std::vector<JournalStep> steps) {
    JournalRecord record;
    record.time = time;
    record.operation = std::string("op-") + time;
    record.kind = kind;
    record.station = station;
    record.programmer = programmer;
    record.steps = std::move(steps);
    record.verdict = VerdictOf(record.steps);
    std::string error;
    ASSERT_TRUE(AppendJournalRecord(JournalPath(dir.Path()), record, error)) << error;
  };
  const std::string here = StationName();
  const JournalStep burnt{kStepBurn, true};
  const JournalStep verified{kStepVerify, true};
  const JournalStep notVerified{kStepVerify, false};
  line("2016-03-01 09:59:59", here.c_str(), "box-a", "auto", {burnt, verified});
  line("2016-03-01 10:00:00", here.c_str(), "box-a", "auto", {burnt, verified});
  line("2016-03-02 07:59:59", here.c_str(), "box-a", "burn", {burnt});
  line("2016-03-02 08:00:00", here.c_str(), "box-b", "verify", {notVerified});
  line("2016-03-02 09:00:00", "another-station", "box-a", "auto", {burnt, verified});
  line("2016-03-02 09:01:00", here.c_str(), "box-a", "burn", {{kStepCheck, false}});
  line("2016-03-02 09:02:00", here.c_str(), "box-a", "erase", {{kStepErase, true}});
  struct ShiftCase {
    int startMinutes;
    const char* counts;  // at 2016-03-02 09:05:03
  };
  for (const ShiftCase& c :
       {ShiftCase{0, "passed 0, failed 1, unverified 1"}, ShiftCase{8 * 60, "passed 0, failed 1, unverified 0"},
        ShiftCase{10 * 60, "passed 1, failed 1, unverified 1"}}) {
    ops->RebuildTallyFromJournal(c.startMinutes);
    EXPECT_EQ(Counts(ops->Tally()), c.counts) << c.startMinutes;
  }
  // The shift that begins while the program runs starts its own counts.
  ops->RebuildTallyFromJournal(8 * 60);
  clock.now = LocalDateTime{2016, 3, 3, 8, 0, 0};
  LoadPattern(0x100);
  ASSERT_TRUE(ops->AutoSequence()) << log.Text();
  EXPECT_EQ(Counts(ops->Tally()), "passed 1, failed 0, unverified 0");
}

TEST(ShiftStart, ReadsHoursAndMinutesOnly) {
  struct Case {
    const char* text;
    std::optional<int> minutes;
  };
  for (const Case& c : {Case{"00:00", 0}, Case{"08:30", 510}, Case{"23:59", 1439}, Case{"24:00", std::nullopt},
                        Case{"8:30", std::nullopt}, Case{"08:60", std::nullopt}, Case{"", std::nullopt},
                        Case{"08-30", std::nullopt}, Case{"-1:00", std::nullopt}}) {
    EXPECT_EQ(ParseShiftStart(c.text), c.minutes) << c.text;
  }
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
  ops->RebuildTallyFromJournal();
  EXPECT_EQ(ops->Tally().interrupted, 1U);
  EXPECT_TRUE(ops->AutoSequence());
  EXPECT_EQ(ops->Tally().passed, 1U);
  EXPECT_EQ(ops->Tally().failed, 0U);
}

}  // namespace
}  // namespace quillon
