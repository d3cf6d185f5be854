/*
 * Turns stored reservations into journal records, one or two for each row. LedgerJournal walks the
 * rows in the order given, and ReservedLine copies a row into its first record. For a row whose
 * chip has ended, that record is copied and gets the steps FinalSteps rebuilds from the state and
 * the failed step, so both lines share operation id and time.
 */
#include "codedb/ledger_journal.h"

#include <string>

namespace quillon {

namespace {

JournalRecord ReservedLine(const ReservationRow& row) {
  JournalRecord record;
  record.time = row.reservedAt;
  // Operations recorded without an id still need one that pairs their two lines.
  record.operation = row.operation.empty() ? "db-" + std::to_string(row.id) : row.operation;
  record.kind = row.kind;
  record.station = row.station;
  record.programmer = row.box;
  record.chipId = row.chipId;
  record.imageMd5 = row.imageMd5;
  record.rollnum = row.code;
  record.sync4 = row.sync4;
  record.sync3 = row.sync3;
  record.steps = {{kStepReserve, true}};
  record.verdict = kVerdictReserved;
  return record;
}

// Steps that end before the record transfer: a chip that failed in one of them never received its record.
bool BeforeTheRecord(const std::string& step) {
  return step == kStepReserve || step == kStepCheck || step == kStepBurn || step == kStepRecord;
}

// A failed verify gives reserve ok, record ok, verify failed; a failed burn gives reserve ok, burn
// failed, with no record step.
std::vector<JournalStep> FinalSteps(const ReservationRow& row) {
  std::vector<JournalStep> steps{{kStepReserve, true}};
  switch (row.state) {
    case CodeState::Passed:
      steps.insert(steps.end(), {{kStepRecord, true}, {kStepVerify, true}, {kStepRecordVerify, true}});
      break;
    case CodeState::GivenBack: {
      // Older rows name no step: they were given back after a failed verify.
      const std::string failed = row.failedStep.empty() ? std::string(kStepVerify) : row.failedStep;
      // A failed reserve flips the entry already in the list, so the step is not listed twice.
      if (failed == kStepReserve) steps.front().ok = false;
      if (!BeforeTheRecord(failed)) steps.push_back({kStepRecord, true});
      if (failed != kStepReserve) steps.push_back({failed, false});
      steps.push_back({kStepGiveBack, true});
      break;
    }
    case CodeState::Failed: {
      const std::string failed = row.failedStep.empty() ? std::string(kStepRecord) : row.failedStep;
      if (failed == kStepReserve) steps.front().ok = false;
      if (!BeforeTheRecord(failed)) steps.push_back({kStepRecord, true});
      if (failed != kStepReserve) steps.push_back({failed, false});
      break;
    }
    // LedgerJournal skips these two states before it calls here.
    case CodeState::Reserved:
    case CodeState::Interrupted:
      break;
  }
  return steps;
}

}  // namespace

std::vector<JournalRecord> LedgerJournal(const std::vector<ReservationRow>& rows) {
  std::vector<JournalRecord> records;
  for (const ReservationRow& row : rows) {
    records.push_back(ReservedLine(row));
    if (row.state == CodeState::Reserved || row.state == CodeState::Interrupted) continue;
    // A copy, so the push_back below cannot invalidate it; the time stays that of the reservation.
    JournalRecord final = records.back();
    final.steps = FinalSteps(row);
    // The verdict is worked out from the steps, so they must be set first.
    final.verdict = VerdictOf(final.steps);
    final.durationMs = row.durationMs;
    records.push_back(std::move(final));
  }
  return records;
}

CodeRangeState LedgerRangeState(const CodeRange& range) {
  // A used-up range with max 99 keeps next at 100.
  return CodeRangeState{range.min, range.max, static_cast<std::uint32_t>(range.next)};
}

}  // namespace quillon
