#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cpconfig/cp_config.h"
#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_seams.h"
#include "platform/directory_lock.h"
#include "platform/text_catalog.h"
#include "rollnum/rollnum_record.h"

// The CP directory as the lasting store of rolling codes: its two configuration files, read and written, the next
// code saved into CP_Config_File2.txt and its MD5 list, a code reserved for a chip before its record goes out, and
// the directory's lock (SiteInfo/quillon.lock) that lets one station at a time work from it. A code that could not
// be written to file 2 is kept here as the unsaved code until it is.
//
// The store shows nothing in the rolling-code group and knows nothing of the switch "rolling-code burning": the
// engine (rollnum_engine.h) decides what a failed save means for burning.
namespace quillon {

// How long a station waits for another station to release the CP directory before it refuses.
inline constexpr unsigned kCpLockWaitMs = 5000;
inline constexpr const char* kCpLockFileName = "quillon.lock";

// The warning that refuses a code out of range, without line end: "警告！ 滚码超限 [MIN, MAX]： NEXT".
std::string RangeWarning(std::uint32_t min, std::uint32_t max, std::uint32_t next, const TextCatalog& texts);
// The notice when burning goes off because the range has no code left: "提示！ 滚码已用完 [MIN, MAX]：..."
std::string RangeUsedUpNotice(std::uint32_t min, std::uint32_t max, const TextCatalog& texts);

class CpFileStore;

// The CP directory's lock, held while this object lives. Holds taken through one store nest: the lock is taken
// by the first and released with the last.
class CpDirectoryHold {
 public:
  explicit CpDirectoryHold(CpFileStore& store) : store_(&store) {}
  CpDirectoryHold(CpDirectoryHold&& other) noexcept : store_(other.store_) { other.store_ = nullptr; }
  CpDirectoryHold& operator=(CpDirectoryHold&&) = delete;
  CpDirectoryHold(const CpDirectoryHold&) = delete;
  CpDirectoryHold& operator=(const CpDirectoryHold&) = delete;
  ~CpDirectoryHold();

 private:
  CpFileStore* store_;
};

struct CpHoldResult {
  std::optional<CpDirectoryHold> hold;  // nothing when the lock could not be taken
  std::string refusal;                  // then the warning to show, without line end
};

// What became of a code written as the next rollnum.
enum class CpSaveOutcome { NotSaved, SavedHashStale, Saved };

class CpFileStore {
 public:
  explicit CpFileStore(const CpSeams& io) : io_(io) {}
  CpFileStore(const CpFileStore&) = delete;
  CpFileStore& operator=(const CpFileStore&) = delete;

  const std::filesystem::path& CpDirectory() const { return cpDirectory_; }
  void SetCpDirectory(std::filesystem::path directory) { cpDirectory_ = std::move(directory); }

  // The configuration, as the CP configuration dialog shows and edits it.
  CpConfig& Config() { return config_; }
  const CpConfig& Config() const { return config_; }
  // Reads both configuration files of the CP directory into Config().
  void ParseCpConfig();
  // The dialog's update: rewrites both files with its texts, holding the directory; a refused hold is reported
  // (log line and message box) and writes nothing. A written file 2 carries the operator's next rollnum, which
  // replaces an unsaved code.
  CpWriteResult WriteCpConfig(const CpWrittenTexts& texts);

  // A code that could not be written to CP_Config_File2.txt yet.
  std::optional<std::uint32_t> UnsavedRollnum() const { return unsaved_; }
  void SetUnsavedRollnum(std::optional<std::uint32_t> code) { unsaved_ = code; }
  // The last code of the range went to a chip (see RollnumRangeUsedUp): no code is left.
  bool RangeUsedUp() const { return config_.cpFile2Ok && RollnumRangeUsedUp(config_.values); }
  // True when Rollnum min <= next rollnum <= Rollnum max; otherwise a warning line and a message box.
  bool CheckRollnumRange();

  // Writes `value` as the next rollnum into file 2 and its hash list; `reason` tells why not (no message shown).
  [[nodiscard]] CpSaveOutcome Save(std::uint32_t value, std::string& reason);
  // Saves the configuration's next rollnum; when file 2 could not be written, reports why (console and message box)
  // and keeps the code as unsaved, otherwise forgets an unsaved code.
  [[nodiscard]] CpSaveOutcome SaveNextOrKeepUnsaved();
  // The console line and message box of a save that failed.
  void ReportSaveFailure(const std::string& text);

  // Takes the CP directory's lock, waiting at most LockWaitMs for another station. On a refusal nothing was
  // reported yet: the caller shows `refusal`.
  [[nodiscard]] CpHoldResult HoldCpDirectory();
  unsigned LockWaitMs() const { return lockWaitMs_; }
  void SetLockWaitMs(unsigned milliseconds) { lockWaitMs_ = milliseconds; }
  bool HoldsCpDirectory() const { return holds_ > 0; }

  // Uses up `record`'s code, the next rollnum, for the chip being burnt: the code after it is written to
  // CP_Config_File2.txt and its MD5 list before the record is sent. Returns the record to send, or nothing after
  // reporting (log line and message box, naming the file and the reason) why the code could not be used up; then
  // nothing of the record may be sent. Call it while holding the CP directory.
  [[nodiscard]] std::optional<RollnumRecord> Reserve(const RollnumRecord& record);
  // Whether a reservation can be written at all (both files parsed, file 2 and its MD5 list writable, SiteInfo
  // open for new files, the range not moved into the code database: see cpconfig/code_database_mark.h). False
  // with the reason in `reason`.
  [[nodiscard]] bool CanReserve(std::string& reason) const;

  // The operator's language of this box's log and messages.
  const TextCatalog& Texts() const { return io_.log.Texts(); }
  // A timestamped line on the log, and a warning (the line and a message box).
  void LogLine(const std::string& text);
  void Warn(const std::string& warning);

 private:
  friend class CpDirectoryHold;
  void ReleaseHold();

  CpSeams io_;
  std::filesystem::path cpDirectory_;
  CpConfig config_;
  std::optional<std::uint32_t> unsaved_;
  unsigned lockWaitMs_ = kCpLockWaitMs;
  int holds_ = 0;
  std::optional<DirectoryLock> lock_;
};

}  // namespace quillon
