// The lookup behind `quillon-cli identify` and the window's chip tracing: one entry per operation that carried the
// code, its last line deciding, oldest first; another lot's sync codes mark an entry as not this chip's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "production/code_history.h"

namespace quillon {
namespace {

JournalRecord Line(const char* time, const char* operation, std::uint32_t code, const char* verdict,
                   std::uint32_t sync4 = 0xA1B2C3D4) {
  JournalRecord record;
  record.time = time;
  record.operation = operation;
  record.kind = "auto";
  record.station = "line-3";
  record.rollnum = code;
  record.sync4 = sync4;
  record.sync3 = 0xB2C3D4;
  record.verdict = verdict;
  return record;
}

std::vector<std::string> OperationsOf(const std::vector<CodeHistoryEntry>& history) {
  std::vector<std::string> operations;
  for (const CodeHistoryEntry& entry : history) operations.push_back(entry.record.operation + ":" + entry.Verdict());
  return operations;
}

TEST(CodeHistoryTest, OneEntryPerOperationInTimeOrderWithItsLastLineDeciding) {
  const std::vector<JournalRecord> journal{
      // A verify days later, written to the file before the lines of an earlier station were merged in.
      Line("2026-12-16 10:00:00", "verify-later", 0x1A2B, kVerdictPassed),
      Line("2026-12-15 09:00:00", "burn", 0x1A2B, kVerdictReserved),
      Line("2026-12-15 09:00:00", "other-code", 0x1A2C, kVerdictReserved),
      // The interim line of a failed verify, then the give-back's line correcting it.
      Line("2026-12-15 09:00:00", "burn", 0x1A2B, "failed at verify"),
      Line("2026-12-15 09:00:00", "burn", 0x1A2B, "failed at give-back"),
      Line("2026-12-15 09:00:00", "same-second", 0x1A2B, kVerdictReserved),
      Line("2026-12-15 08:00:00", "never-ended", 0x1A2B, kVerdictReserved),
  };
  const std::vector<CodeHistoryEntry> history = CodeHistory(journal, 0x1A2B);
  EXPECT_EQ(OperationsOf(history), (std::vector<std::string>{"never-ended:interrupted", "burn:failed at give-back",
                                                             "same-second:interrupted", "verify-later:passed"}));
  EXPECT_TRUE(HistoryTracesChip(history));
  EXPECT_TRUE(CodeHistory(journal, 0x1A2D).empty());
}

TEST(CodeHistoryTest, ALineWithAnotherLotsSyncCodesIsNotTheChips) {
  const std::vector<JournalRecord> journal{
      Line("2026-12-15 09:00:00", "other-lot", 0x1A2B, kVerdictPassed, 0x11111111),
      Line("2026-12-15 10:00:00", "this-lot", 0x1A2B, kVerdictPassed),
  };
  const ChipSyncCodes chip{0xA1B2C3D4, 0xB2C3D4};
  const std::vector<CodeHistoryEntry> history = CodeHistory(journal, 0x1A2B, chip);
  ASSERT_EQ(history.size(), 2U);
  EXPECT_FALSE(history[0].syncMatches);
  EXPECT_TRUE(history[1].syncMatches);
  EXPECT_TRUE(HistoryTracesChip(history));

  const std::vector<CodeHistoryEntry> onlyOtherLot = CodeHistory({journal[0]}, 0x1A2B, chip);
  ASSERT_EQ(onlyOtherLot.size(), 1U);
  EXPECT_FALSE(HistoryTracesChip(onlyOtherLot));
}

}  // namespace
}  // namespace quillon
