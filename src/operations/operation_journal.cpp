#include <filesystem>

#include "operations/device_operations.h"
#include "platform/station_identity.h"
#include "platform/text_format.h"
#include "production/journal_file.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

// The journal is kept where production runs: in a CP directory with its SiteInfo folder.
std::optional<std::filesystem::path> JournalOf(const RollnumEngine& rollnum) {
  const std::filesystem::path& directory = rollnum.CpDirectory();
  if (directory.empty()) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_directory(directory / "SiteInfo", error)) return std::nullopt;
  return JournalPath(directory);
}

constexpr const char* kJournalFailure = QUILLON_TEXT("警告！ 生产记录写入失败：");

}  // namespace

bool DeviceOperations::BeginJournal(const char* kind) {
  if (journal_) return false;
  Clock& clock = seams_.log.TimeSource();
  const LocalDateTime now = clock.Now();
  journalStartMs_ = clock.MonotonicMs();
  std::string idSuffix = std::to_string(++operationCount_);
  if (!operationTag_.empty()) idSuffix += "-" + operationTag_;
  JournalRecord record = NewJournalRecord(now, idSuffix, kind);
  record.chipModel = seams_.fields.ChipTypeEntry();
  record.chipId = chipId_;
  journal_ = std::move(record);
  return true;
}

void DeviceOperations::AddStep(std::string_view name, bool ok) {
  if (journal_) journal_->steps.push_back(JournalStep{std::string(name), ok});
}

void DeviceOperations::NoteImageRange(std::uint32_t start, std::uint32_t count, const std::string& digest) {
  if (!journal_ || journal_->start) return;
  journal_->start = start;
  journal_->length = count;
  journal_->imageMd5 = digest;
}

void DeviceOperations::NoteCode(const RollnumRecord& record) {
  if (!journal_) return;
  journal_->rollnum = record.rollnum;
  journal_->sync4 = record.sync4;
  journal_->sync3 = record.sync3;
}

bool DeviceOperations::WriteJournalLine(JournalRecord record, const std::string& verdict,
                                        const std::string& warningPrefix) {
  const auto path = JournalOf(seams_.rollnum);
  if (!path) return true;
  record.programmer = seams_.device.transport.BoxName();
  record.verdict = verdict;
  record.durationMs = seams_.log.TimeSource().MonotonicMs() - journalStartMs_;
  std::string error;
  bool appended = false;
  if (journalLock_ != nullptr) {
    const std::lock_guard guard(*journalLock_);
    appended = AppendJournalRecord(*path, record, error);
  } else {
    appended = AppendJournalRecord(*path, record, error);
  }
  if (appended) return true;
  const TextCatalog& texts = seams_.log.Texts();
  const std::string warning = texts.Tr(std::string_view(warningPrefix)) + path->string() + texts.Tr("：") + error;
  seams_.log.AppendTimestamp();
  seams_.log.Append(0, warning + "\r\n");
  seams_.device.prompter.ShowMessage(warning);
  return false;
}

bool DeviceOperations::JournalReservation(const RollnumRecord& record) {
  NoteCode(record);
  if (!journal_) return true;
  return WriteJournalLine(
      *journal_, kVerdictReserved,
      StrFormat(seams_.log.Texts().Tr("警告！ 生产记录写入失败，不写入滚码 %08X："), record.rollnum));
}

void DeviceOperations::MarkLastStepFailed() {
  if (journal_ && !journal_->steps.empty()) journal_->steps.back().ok = false;
}

bool DeviceOperations::JournalInterim() {
  if (!journal_) return true;
  return WriteJournalLine(*journal_, VerdictOf(journal_->steps), kJournalFailure);
}

bool DeviceOperations::FinishJournal(bool outer, bool ok) {
  if (!outer || !journal_) return ok;
  JournalRecord record = std::move(*journal_);
  journal_.reset();
  lastVerdict_.clear();
  lastCount_ = ChipCount::None;
  lastJournalWritten_ = true;
  // An operation refused before anything was sent touched no chip: nothing to record.
  if (record.steps.empty()) return ok;
  const std::string verdict = VerdictOf(record.steps);
  lastVerdict_ = verdict;
  const bool written = WriteJournalLine(record, verdict, kJournalFailure);
  lastJournalWritten_ = written;
  // The tally counts the line as the journal holds it, so that a restart counts it alike.
  record.verdict = verdict;
  record.programmer = seams_.device.transport.BoxName();
  // A chip without its record in the journal is not called good.
  if (!written) record.verdict = std::string(kVerdictFailedAt) + "journal";
  lastCount_ = tally_.Count(record);
  if (tallyListener_) tallyListener_(tally_.Counts());
  if (written) return ok;
  lastOk_ = false;
  return false;
}

void DeviceOperations::RebuildTallyFromJournal(int shiftStartMinutes) {
  const LocalDateTime now = seams_.log.TimeSource().Now();
  const auto path = JournalOf(seams_.rollnum);
  if (path) {
    tally_ = TallyFromJournal(ReadJournal(*path).records, StationName(), now, shiftStartMinutes);
  } else {
    tally_ = StationTally(shiftStartMinutes);
    tally_.StartShiftAt(now);
  }
  if (tallyListener_) tallyListener_(tally_.Counts());
}

void DeviceOperations::CountChipOfStation(ChipCount count) {
  tally_.CountChip(count, seams_.log.TimeSource().Now());
  if (tallyListener_) tallyListener_(tally_.Counts());
}

}  // namespace quillon
