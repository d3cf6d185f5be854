// Which codes a journal holds as used: the station's check of every code the database reserves relies on it, and
// reads only what was appended since its last look.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "production/journal_code_index.h"
#include "production/journal_file.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// All lines get the same time, so within a test only their order tells which event came later. The
// verdict and the steps are passed separately because the cases below combine them freely, such as
// one failed verdict with or without a give-back step.
JournalRecord IndexLine(const char* operation, std::uint32_t code, const char* verdict,
                        std::vector<JournalStep> steps) {
  JournalRecord record;
  record.time = "2026-12-15 09:30:00";
  record.operation = operation;
  record.kind = "auto";
  record.station = "line-1";
  record.rollnum = code;
  record.steps = std::move(steps);
  record.verdict = verdict;
  return record;
}

// The line an operation leaves when it takes a code, before any outcome is known. On its own it
// already makes the code used.
JournalRecord ReservedLine(const char* operation, std::uint32_t code) {
  return IndexLine(operation, code, kVerdictReserved, {{kStepBurn, true}, {kStepReserve, true}});
}

// Keeps the codes and drops who holds them, so a case in the table below proves that a code is
// used but not by which operation.
std::set<std::uint32_t> Codes(const std::map<std::uint32_t, CodeUse>& used) {
  std::set<std::uint32_t> codes;
  for (const auto& [code, use] : used) codes.insert(code);
  return codes;
}

TEST(UsedCodesTest, OnlyTheLastEventOfACodeCounts) {
  const std::vector<JournalStep> passed{
      {kStepBurn, true}, {kStepReserve, true}, {kStepRecord, true}, {kStepVerify, true}, {kStepRecordVerify, true}};
  // The verify failed, but the successful give-back step after it is what frees the code. A failed
  // verdict without that step, as in the record-verify case below, leaves the code used.
  const std::vector<JournalStep> verifyGaveBack{
      {kStepBurn, true}, {kStepReserve, true}, {kStepRecord, true}, {kStepVerify, false}, {kStepGiveBack, true}};
  struct Case {
    const char* what;
    std::vector<JournalRecord> lines;
    std::set<std::uint32_t> used;
  };
  // The two failed reservations differ only in what came before. With 0x12 already passed under
  // "a", the failure of "b" takes back only the claim of "b", so 0x12 stays used. Without "a" the
  // same two lines of "b" leave nothing used.
  const Case cases[] = {
      {"reserved, never finished", {ReservedLine("a", 0x10)}, {0x10}},
      {"passed", {ReservedLine("a", 0x10), IndexLine("a", 0x10, kVerdictPassed, passed)}, {0x10}},
      {"record verify failed: the chip keeps it",
       {ReservedLine("a", 0x10), IndexLine("a", 0x10, "failed at record-verify",
                                           {{kStepReserve, true}, {kStepRecord, true}, {kStepRecordVerify, false}})},
       {0x10}},
      {"given back after a failed verify",
       {ReservedLine("a", 0x10), IndexLine("a", 0x10, "failed at verify", verifyGaveBack)},
       {}},
      {"given back, then taken by the next chip",
       {ReservedLine("a", 0x10), IndexLine("a", 0x10, "failed at verify", verifyGaveBack), ReservedLine("b", 0x10),
        IndexLine("b", 0x10, kVerdictPassed, passed)},
       {0x10}},
      {"skipped at the end of a gang run", {IndexLine("g", 0x11, kVerdictSkipped, {})}, {}},
      {"a failed reservation of the code another operation holds",
       {IndexLine("a", 0x12, kVerdictPassed, passed), ReservedLine("b", 0x12),
        IndexLine("b", 0x12, "failed at reserve", {{kStepReserve, false}})},
       {0x12}},
      {"a failed reservation frees its own reserved line",
       {ReservedLine("b", 0x12), IndexLine("b", 0x12, "failed at reserve", {{kStepReserve, false}})},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(UsedCodes(c.lines)), c.used) << c.what;
}

TEST(JournalCodeIndexTest, TakesInWhatIsAppendedAndATornLineOnceItIsComplete) {
  testing::TempDir dir;
  const std::filesystem::path path = dir.Path() / "production-journal.csv";
  // One index object serves the whole test, so each Update starts from what the earlier ones left
  // in it.
  JournalCodeIndex index(path);
  std::string error;
  ASSERT_TRUE(index.Update(error)) << error;  // no journal yet: no code used
  EXPECT_FALSE(index.UsedBy(0x10));

  ASSERT_TRUE(AppendJournalRecord(path, ReservedLine("a", 0x10), error)) << error;
  ASSERT_TRUE(index.Update(error)) << error;
  // An ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(index.UsedBy(0x10));
  EXPECT_EQ(index.UsedBy(0x10)->operation, "a");

  // Another process appends while this one runs; its last line is still being written.
  const std::string line = FormatJournalLine(ReservedLine("b", 0x11));
  // The old bytes are written back unchanged with 20 more behind them, which the index sees as an
  // append. Update must succeed on the partial line without reporting 0x11, and must not count
  // those bytes as done, or the rest written below could not complete the record.
  dir.WriteFile("production-journal.csv", dir.ReadFile(path) + line.substr(0, 20));
  ASSERT_TRUE(index.Update(error)) << error;
  EXPECT_FALSE(index.UsedBy(0x11));
  dir.WriteFile("production-journal.csv", dir.ReadFile(path) + line.substr(20));
  ASSERT_TRUE(index.Update(error)) << error;
  EXPECT_TRUE(index.UsedBy(0x11));
  EXPECT_TRUE(index.UsedBy(0x10));

  // A journal replaced by a shorter one holds only what it holds now.
  std::filesystem::remove(path);
  // No Update runs between the removal and this append, so the index meets a shorter file, not a
  // missing one. It has to forget 0x10 and 0x11 and read from the start to find 0x12.
  ASSERT_TRUE(AppendJournalRecord(path, ReservedLine("c", 0x12), error)) << error;
  ASSERT_TRUE(index.Update(error)) << error;
  EXPECT_TRUE(index.UsedBy(0x12));
  EXPECT_FALSE(index.UsedBy(0x10));
}

}  // namespace
}  // namespace quillon
