#include "rollnum/cp_file_code_source.h"

#include "platform/text_format.h"

namespace quillon {

bool CpFileCodeSource::Refresh(RollnumEngine& box, std::string& refusal) {
  const std::lock_guard guard(mutex_);
  // Every chip of a gang gets a code: a box whose engine went off (its last chip took the range's last code) reads
  // the file again like the others, and its burn refuses when the file has no code left.
  if (!box.RollnumEnabled()) box.SetRollnumEnabled(true);
  // Under the lock the file is read whole: no station is between writing file 2 and its MD5 list. Without the lock
  // (another station kept it, or it cannot be taken) what the file says now may be half written, and a burn
  // started on it might find no code at its reservation with the image already on the chip: refused here.
  const CpHoldResult held = box.HoldCpDirectory();
  if (!held.hold) {
    refusal = held.refusal;
    return false;
  }
  box.RefreshRollnum();
  // Burning that went off in the refresh is reported by the burn's own checks (range, sync codes) first.
  return !box.RollnumEnabled() || box.CanReserve(refusal);
}

std::optional<RollnumRecord> CpFileCodeSource::Reserve(RollnumEngine& box, const CodeClaim& /*claim*/) {
  const std::lock_guard guard(mutex_);
  if (!givenBack_.empty()) {
    const RollnumRecord record = givenBack_.begin()->second;
    givenBack_.erase(givenBack_.begin());
    outstanding_[record.rollnum] = record;
    box.LogLine(StrFormat(box.Texts().Tr("滚码 %08X 回撤后由本芯片使用。"), record.rollnum));
    return record;
  }
  CpHoldResult held = box.HoldCpDirectory();
  if (!held.hold) {
    box.Warn(held.refusal);
    return std::nullopt;
  }
  if (!box.RollnumEnabled()) box.SetRollnumEnabled(true);
  // The file decides, read under the lock: other boxes and stations have taken codes since this box looked.
  box.RefreshRollnum();
  if (const std::optional<std::string> refusal = box.RecordRefusal()) {
    box.Warn(*refusal);
    return std::nullopt;
  }
  std::optional<RollnumRecord> record = box.ReserveRollnum();
  if (record) outstanding_[record->rollnum] = *record;
  return record;
}

void CpFileCodeSource::MarkPassed(RollnumEngine& /*box*/, const RollnumRecord& record) {
  const std::lock_guard guard(mutex_);
  outstanding_.erase(record.rollnum);
}

void CpFileCodeSource::MarkFailed(RollnumEngine& /*box*/, const RollnumRecord& record,
                                  const std::string& /*failedStep*/) {
  const std::lock_guard guard(mutex_);
  outstanding_.erase(record.rollnum);
}

void CpFileCodeSource::GiveBack(RollnumEngine& /*box*/, const RollnumRecord& record,
                                const std::string& /*failedStep*/) {
  const std::lock_guard guard(mutex_);
  outstanding_.erase(record.rollnum);
  givenBack_[record.rollnum] = record;
}

std::vector<RollnumRecord> CpFileCodeSource::TakeLeftOver() {
  const std::lock_guard guard(mutex_);
  std::vector<RollnumRecord> left;
  for (const auto& [code, record] : givenBack_) left.push_back(record);
  givenBack_.clear();
  return left;
}

std::vector<RollnumRecord> CpFileCodeSource::Outstanding() const {
  const std::lock_guard guard(mutex_);
  std::vector<RollnumRecord> reserved;
  for (const auto& [code, record] : outstanding_) reserved.push_back(record);
  return reserved;
}

}  // namespace quillon
