#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

// One line of the production journal: what happened to one chip in one operation. A stamping burn writes two
// lines with the same operation id: one with the verdict "reserved" the moment its rolling code was used up on
// disk (before any byte of the record went to the box), and the final one when the operation ended. A reserved
// line without a final line is an interrupted operation: the station died while the chip may carry the code.
//
// The file is CSV in UTF-8 with a byte-order mark, so that spreadsheet programs show Chinese text, with CR LF line
// ends; see kJournalHeader for the columns.
namespace quillon {

inline constexpr const char* kJournalFileName = "production-journal.csv";

// Verdicts of a final line; "failed at <step>" names the first step that failed.
inline constexpr const char* kVerdictReserved = "reserved";
inline constexpr const char* kVerdictPassed = "passed";
inline constexpr const char* kVerdictFailedAt = "failed at ";
// A code given back that no chip took again before its gang run ended: no chip carries it and the CP files lie
// beyond it, so it is never handed out (a line of its own, kind "gang").
inline constexpr const char* kVerdictSkipped = "skipped";
// Shown for a reserved line that no final line follows; never written.
inline constexpr const char* kVerdictInterrupted = "interrupted";

// Step names, each written as "<name>=ok" or "<name>=failed" in the order the steps ran, separated by "; ".
inline constexpr const char* kStepCheck = "check";  // the chip read before the burn could not take it
inline constexpr const char* kStepBurn = "burn";
inline constexpr const char* kStepReserve = "reserve";
inline constexpr const char* kStepRecord = "record";
inline constexpr const char* kStepVerify = "verify";
inline constexpr const char* kStepRecordVerify = "record-verify";
inline constexpr const char* kStepGiveBack = "give-back";
inline constexpr const char* kStepErase = "erase";
// Always "failed", right after the step whose transfer the box stopped answering in (unplugged or silent): that
// chip may hold part of what was sent.
inline constexpr const char* kStepProgrammerAnswer = "programmer-answer";

struct JournalStep {
  std::string name;
  bool ok = false;
};

struct JournalRecord {
  std::string time;        // local time the operation started, "YYYY-MM-DD hh:mm:ss"
  std::string operation;   // unique id shared by the reserved and the final line of one operation
  std::string kind;        // "auto", "burn", "verify", "erase" or the label of a single command
  std::string station;     // host name
  std::string programmer;  // the box: device path, or the folder of the emulated box
  std::string chipModel;   // the chip-type entry selected
  std::string chipId;      // 4 hexadecimal digits when read in this session, else empty
  std::string imageMd5;    // MD5 of the bytes written or compared, empty for commands without image
  std::optional<std::uint32_t> start;
  std::optional<std::uint32_t> length;
  std::optional<std::uint32_t> rollnum;  // the rolling code the chip received or was compared against
  std::optional<std::uint32_t> sync4;
  std::optional<std::uint32_t> sync3;
  std::vector<JournalStep> steps;
  std::string verdict;
  std::uint64_t durationMs = 0;

  bool Passed() const { return verdict == kVerdictPassed; }
  bool Reserved() const { return verdict == kVerdictReserved; }
  // True when a step of that name ran and succeeded.
  bool StepOk(std::string_view name) const;
  bool HasStep(std::string_view name) const;
};

// The first line of the file (after the byte-order mark), without its line end.
inline constexpr const char* kJournalHeader =
    "time,operation,kind,station,programmer,chip model,chip id,image md5,start,length,rolling code,sync4,sync3,"
    "steps,verdict,duration ms";
inline constexpr std::size_t kJournalColumns = 16;
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A record of this station begun at `now`: its time, its operation id "YYYYMMDDhhmmss-<process id>-<suffix>" (the
// suffix tells the operations of one process apart), its kind and this station's name.
JournalRecord NewJournalRecord(const LocalDateTime& now, const std::string& idSuffix, const char* kind);

// "passed" when every step succeeded, else "failed at <first failed step>".
std::string VerdictOf(const std::vector<JournalStep>& steps);

// The record as one CSV line with its CR LF. Fields holding a comma, a quote or a line break are quoted; line
// breaks inside a field become blanks, so that one record is always one line.
std::string FormatJournalLine(const JournalRecord& record);

// Parses one line (without its line end) back into a record; nothing when it does not have the journal's shape.
[[nodiscard]] std::optional<JournalRecord> ParseJournalLine(std::string_view line);

}  // namespace quillon
