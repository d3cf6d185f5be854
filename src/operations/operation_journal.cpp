/*
 * Collects what one operation does to a chip in record_ and appends it to the production journal.
 * Begin opens the record, the step and note methods fill it, and Finish closes it; without an open
 * record they do nothing. AppendReservation and AppendInterim write a line from a copy while the
 * record stays open, so one operation can leave several lines. Where no journal is kept, appending
 * counts as success.
 */
#include "operations/operation_journal.h"

#include "platform/text_catalog.h"
#include "platform/text_format.h"
#include "production/journal_file.h"

namespace quillon {

namespace {

constexpr const char* kJournalFailure = QUILLON_TEXT("警告！ 生产记录写入失败：");

}  // namespace

std::optional<std::filesystem::path> OperationJournal::Path() const {
  // The journal is kept where production runs: in a CP directory with its SiteInfo folder.
  const std::filesystem::path& directory = seams_.rollnum.CpDirectory();
  // An empty directory joined with "SiteInfo" would be a relative path and could match a folder in
  // the working directory.
  if (directory.empty()) return std::nullopt;
  std::error_code error;
  // With the error_code overload a folder that cannot be examined counts as absent instead of
  // throwing.
  if (!std::filesystem::is_directory(directory / "SiteInfo", error)) return std::nullopt;
  return JournalPath(directory);
}

bool OperationJournal::Begin(const char* kind, const std::string& chipModel, const std::string& chipId) {
  // An operation started inside another gets false and adds its steps to the outer record. It must
  // not call Finish, which would close that outer record.
  if (record_) return false;
  Clock& clock = seams_.log.TimeSource();
  const LocalDateTime now = clock.Now();
  // Durations use the monotonic clock, so setting the wall clock meanwhile does not distort them.
  startMs_ = clock.MonotonicMs();
  // After four operations, a tag "B" gives the suffix "5-B".
  std::string idSuffix = std::to_string(++operationCount_);
  if (!tag_.empty()) idSuffix += "-" + tag_;
  JournalRecord record = NewJournalRecord(now, idSuffix, kind);
  record.chipModel = chipModel;
  record.chipId = chipId;
  record_ = std::move(record);
  return true;
}

void OperationJournal::AddStep(std::string_view name, bool ok) {
  if (record_) record_->steps.push_back(JournalStep{std::string(name), ok});
}

void OperationJournal::MarkLastStepFailed() {
  if (record_ && !record_->steps.empty()) record_->steps.back().ok = false;
}

void OperationJournal::NoteImageRange(std::uint32_t start, std::uint32_t count, const std::string& digest) {
  // Once a start is set, later ranges are ignored, so start, length and digest stay those of one
  // range.
  if (!record_ || record_->start) return;
  record_->start = start;
  record_->length = count;
  record_->imageMd5 = digest;
}

void OperationJournal::NoteCode(const RollnumRecord& record) {
  if (!record_) return;
  // Unlike the image range, a later code replaces the earlier one.
  record_->rollnum = record.rollnum;
  record_->sync4 = record.sync4;
  record_->sync3 = record.sync3;
}

bool OperationJournal::AppendLine(JournalRecord record, const std::string& verdict, const std::string& warningPrefix) {
  const auto path = Path();
  if (!path) return true;
  record.programmer = seams_.transport.BoxName();
  record.verdict = verdict;
  record.durationMs = seams_.log.TimeSource().MonotonicMs() - startMs_;
  std::string error;
  bool appended = false;
  if (lock_ != nullptr) {
    // Held for the append only, so a warning box waiting for the operator below does not keep
    // others from the journal.
    const std::lock_guard guard(*lock_);
    appended = AppendJournalRecord(*path, record, error);
  } else {
    appended = AppendJournalRecord(*path, record, error);
  }
  if (appended) return true;
  const TextCatalog& texts = seams_.log.Texts();
  const std::string warning = texts.Tr(std::string_view(warningPrefix)) + path->string() + texts.Tr("：") + error;
  seams_.log.AppendTimestamp();
  seams_.log.Append(0, warning + "\r\n");
  seams_.prompter.ShowMessage(warning);
  return false;
}

bool OperationJournal::AppendReservation(const RollnumRecord& record) {
  // Noted first, so that this line and the later ones of the operation carry the code.
  NoteCode(record);
  if (!record_) return true;
  return AppendLine(*record_, kVerdictReserved,
                    StrFormat(seams_.log.Texts().Tr("警告！ 生产记录写入失败，不写入滚码 %08X："), record.rollnum));
}

bool OperationJournal::AppendInterim() {
  if (!record_) return true;
  // The verdict covers the steps so far; Finish works it out again from all of them.
  return AppendLine(*record_, VerdictOf(record_->steps), kJournalFailure);
}

FinishedJournal OperationJournal::Finish() {
  FinishedJournal finished;
  if (!record_) return finished;
  JournalRecord record = std::move(*record_);
  // Moving from the optional leaves it engaged; without the reset the next Begin would be refused.
  record_.reset();
  // An operation refused before anything was sent touched no chip: nothing to record.
  if (record.steps.empty()) return finished;
  finished.stepRan = true;
  finished.verdict = VerdictOf(record.steps);
  finished.written = AppendLine(record, finished.verdict, kJournalFailure);
  // The tally counts the line as the journal holds it, so that a restart counts it alike.
  record.verdict = finished.verdict;
  // AppendLine filled in its own copy, so the box name has to be set here again.
  record.programmer = seams_.transport.BoxName();
  // A chip without its record in the journal is not called good.
  if (!finished.written) record.verdict = std::string(kVerdictFailedAt) + "journal";
  finished.counted = std::move(record);
  return finished;
}

}  // namespace quillon
