#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "device/hid_transport.h"
#include "platform/operation_log.h"
#include "platform/prompter.h"
#include "production/journal_record.h"
#include "rollnum/rollnum_engine.h"
#include "rollnum/rollnum_record.h"

// The production journal's record of the operation running on one box: opened when the outermost operation
// begins, filled with its steps, image range and code as they happen, and appended to the journal of the CP
// directory (SiteInfo) when it ends. A stamping burn appends it earlier too: once as "reserved" before the record
// goes out, and as it stands before a code is given back, so that the journal never lags behind the code's fate.
// A CP directory without SiteInfo keeps no journal: every append then succeeds without writing anything.
namespace quillon {

struct OperationJournalSeams {
  OperationLog& log;  // its clock times the operation; a failed append is reported on it
  Prompter& prompter;
  HidTransport& transport;       // the box's name goes into every line
  const RollnumEngine& rollnum;  // the CP directory, read at each append (the operator may choose another)
};

// How the record of an operation ended.
struct FinishedJournal {
  bool stepRan = false;  // false: the operation was refused before anything was sent, and nothing was appended
  std::string verdict;   // "passed" or "failed at <step>"
  bool written = true;   // false after reporting why the line could not be appended
  // The line as the journal holds it, for the tally; a line that could not be written counts as a failed chip.
  JournalRecord counted;
};

class OperationJournal {
 public:
  explicit OperationJournal(const OperationJournalSeams& seams) : seams_(seams) {}
  OperationJournal(const OperationJournal&) = delete;
  OperationJournal& operator=(const OperationJournal&) = delete;

  // A gang's box: lines are appended under `lock`, shared by the boxes of one process (nullptr: appended directly),
  // and operation ids end in "-<tag>", so that two boxes starting in the same second differ.
  void SetSharing(std::mutex* lock, std::string tag) {
    lock_ = lock;
    tag_ = std::move(tag);
  }
  // The journal file of the CP directory; nothing when the directory keeps none.
  [[nodiscard]] std::optional<std::filesystem::path> Path() const;

  // Opens the record of an operation of `kind`. True for the outermost operation, which owns the record and must
  // Finish it; false while another operation's record is open (the inner one's steps go into it).
  [[nodiscard]] bool Begin(const char* kind, const std::string& chipModel, const std::string& chipId);
  // The record open now, or nullptr.
  const JournalRecord* Current() const { return record_ ? &*record_ : nullptr; }

  void AddStep(std::string_view name, bool ok);
  void MarkLastStepFailed();
  // The first range an operation names is the one it is recorded with.
  void NoteImageRange(std::uint32_t start, std::uint32_t count, const std::string& digest);
  void NoteCode(const RollnumRecord& record);

  // Notes the code and appends the "reserved" line of a stamping burn. False after reporting why it could not be
  // written: then the code must not go out.
  [[nodiscard]] bool AppendReservation(const RollnumRecord& record);
  // Appends the record as it stands now, as a final line that a later line of the operation may correct. False
  // after reporting why it could not be written.
  [[nodiscard]] bool AppendInterim();
  // Closes the record and appends it when a step ran.
  [[nodiscard]] FinishedJournal Finish();

 private:
  // Appends `record` with `verdict`, the box's name and the time so far. False after reporting why it could not be
  // written (a log line and a message box beginning with `warningPrefix`, then the journal's path and the reason).
  bool AppendLine(JournalRecord record, const std::string& verdict, const std::string& warningPrefix);

  OperationJournalSeams seams_;
  std::optional<JournalRecord> record_;
  std::uint64_t startMs_ = 0;
  unsigned operationCount_ = 0;
  std::mutex* lock_ = nullptr;
  std::string tag_;
};

}  // namespace quillon
