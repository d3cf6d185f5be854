#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cpconfig/cp_config.h"
#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_seams.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "platform/settings_store.h"
#include "platform/text_catalog.h"
#include "rollnum/cp_file_store.h"
#include "rollnum/rollnum_record.h"
#include "rollnum/rollnum_stamp.h"
#include "rollnum/rollnum_view.h"

// The rolling-code engine: the CP directory, the CP configuration read from it, the rolling-code state and the
// switch "rolling-code burning". It composes the CP directory's store of codes (cp_file_store.h: the files, the
// lock, saving and reserving) and the record as the image and the group show it (rollnum_stamp.h), and decides
// between them when burning may go on. One object lives as long as the main window; the window, the CP configuration
// dialog and the device operations hold it and reach the state through it.
//
// Every chip receives its own code, whatever happens to the station. CP_Config_File2.txt is the only lasting store
// of the next code, and a code is used up in it before anything of its record is sent to the box:
//   1. the burn holds the CP directory's lock (SiteInfo/quillon.lock) for the whole chip, so one station at a time
//      works from one directory, and reads the configuration again under it (RefreshRollnum);
//   2. after the image was written, ReserveRollnum writes the code after this chip's into the file and its MD5
//      list, flushed and renamed in place; only then does the record go out. A chip that dies with the station, or
//      whose record transfer fails, leaves a skipped code, never a repeated one;
//   3. AdvanceRollnum stores the record in the image; RollbackRollnum gives the code back after a failed verify
//      of the automatic sequence, under the same lock and only while the file still holds the code after it.
//
// When a code the operator typed or applied cannot be written to the file, the engine keeps it as the unsaved
// code and switches rolling-code burning off. The next time burning is switched on, the configuration is read again
// and the unsaved code is written into it before anything else; only when that succeeds does burning stay on. A
// file 2 the dialog writes replaces the unsaved code.
namespace quillon {

struct RollnumSeams {
  ImageBuffer& image;
  GridView& grid;
  RollnumView& view;
  SettingsStore& settings;  // "CPConfigFilePath" and "EnableRollnum"
  CpSeams io;
};

// What a code source other than the CP files (the code database) says the next chip receives: its range, the next
// code and where the record goes in the chip.
struct SourceRange {
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  std::uint32_t next = 0;
  std::uint16_t recordAddress = 0;
};

class RollnumEngine {
 public:
  explicit RollnumEngine(const RollnumSeams& seams)
      : seams_(seams), store_(seams.io), stamp_(seams.image, seams.grid, seams.view) {}
  RollnumEngine(const RollnumEngine&) = delete;
  RollnumEngine& operator=(const RollnumEngine&) = delete;

  // The main window's start-up: the CP directory from "CPConfigFilePath" and the current directory, the switch from
  // "EnableRollnum" (default 0); when it is on, RefreshRollnum.
  void StartUp();

  const std::filesystem::path& CpDirectory() const { return store_.CpDirectory(); }
  void SetCpDirectory(std::filesystem::path directory) { store_.SetCpDirectory(std::move(directory)); }

  // The configuration, as the CP configuration dialog shows and edits it.
  CpConfig& Config() { return store_.Config(); }
  const CpConfig& Config() const { return store_.Config(); }
  // Reads both configuration files of the CP directory into Config().
  void ParseCpConfig() { store_.ParseCpConfig(); }
  // The dialog's update: rewrites both files with its texts. A written file 2 carries the operator's next rollnum,
  // which replaces an unsaved code.
  CpWriteResult WriteCpConfig(const CpWrittenTexts& texts) { return store_.WriteCpConfig(texts); }

  // What the burn, the verify and the auto sequence read.
  bool RollnumEnabled() const { return enabled_; }
  std::uint32_t NextRollnum() const { return Config().values.nextRollnum; }
  std::uint32_t RollnumMin() const { return Config().values.rollnumMin; }
  std::uint32_t RollnumMax() const { return Config().values.rollnumMax; }
  std::uint16_t OtpAddress() const { return Config().values.otpAddress; }
  std::uint32_t Sync4() const { return stamp_.Codes().sync4; }
  std::uint32_t Sync3() const { return stamp_.Codes().sync3; }
  std::uint32_t Reserved() const { return stamp_.Codes().reserved; }
  // The record the next chip receives: next rollnum, sync4, sync3, reserved.
  RollnumRecord Record() const { return stamp_.RecordOf(NextRollnum()); }
  RollnumRecordBytes RecordBytes() const { return Record().Bytes(); }
  // A code that could not be written to CP_Config_File2.txt yet (see above).
  std::optional<std::uint32_t> UnsavedRollnum() const { return store_.UnsavedRollnum(); }

  // The last code of the range went to a chip (see RollnumRangeUsedUp): no code is left.
  bool RangeUsedUp() const { return store_.RangeUsedUp(); }
  // True when Rollnum min <= next rollnum <= Rollnum max; otherwise a warning line and a message box.
  bool CheckRollnumRange() { return store_.CheckRollnumRange(); }
  // Why no record can be made for the next rollnum (out of range, checked first, or a sync code 0): the warning;
  // nothing when one can.
  std::optional<std::string> RecordRefusal() const;
  // Shows the state in the group; switches burning off when the code is out of range, a sync code is 0 or a code
  // is unsaved. Burning that goes off because the range is used up says so (log line and message box).
  void ShowRollnum();
  // Shows the next code and its sync codes in the group, and judges nothing: for a code source that decides at the
  // next burn whether its code can be used (the code database).
  void ShowCodes() { stamp_.ShowCodes(NextRollnum()); }
  // Takes the code typed in edit 1051 plus `delta` as the next rollnum (delta +1 or -1 for the spin arrows, 0 for
  // Enter); in range and with burning on, it is saved. True when it was written to the file and its hash list.
  bool ApplyRollnumEdit(std::int32_t delta);
  // Command 32771 and button 1083.
  void ToggleRollnumBurning();
  // Sets the switch (stored, caption shown) without reading or clearing anything: for front ends that put the
  // engine in a known state directly, such as the command line's "rollnum set".
  void SetRollnumEnabled(bool enabled) { SetEnabled(enabled); }
  void RefreshRollnum();
  // After the burn wrote the reserved record: stores it into the image and shows the code after it (a range
  // used up is warned about and switches burning off).
  void AdvanceRollnum(const RollnumRecord& stamped);
  // After the verify that follows a burn failed: gives the reserved code back, so the next chip receives it. Only
  // while CP_Config_File2.txt still holds the code right after it (nobody reserved a later one); otherwise the
  // code stays used up. True when it was given back. Call it while holding the CP directory.
  [[nodiscard]] bool RollbackRollnum(const RollnumRecord& stamped);
  // Writes the next rollnum into CP_Config_File2.txt (flushed to disk) and its MD5 list. False when either failed;
  // when the file itself was not written, the code is kept as unsaved and burning goes off.
  [[nodiscard]] bool SaveNextRollnum();

  // Takes the CP directory's lock, waiting at most LockWaitMs for another station. On a refusal nothing was
  // reported yet: the caller shows `refusal`.
  [[nodiscard]] CpHoldResult HoldCpDirectory() { return store_.HoldCpDirectory(); }
  unsigned LockWaitMs() const { return store_.LockWaitMs(); }
  void SetLockWaitMs(unsigned milliseconds) { store_.SetLockWaitMs(milliseconds); }
  bool HoldsCpDirectory() const { return store_.HoldsCpDirectory(); }

  // Uses up the next rollnum for the chip being burnt: the code after it is written to CP_Config_File2.txt and
  // its MD5 list before the record is sent. Returns the record to send, or nothing after reporting (log line and
  // message box, naming the file and the reason) why the code could not be used up; then nothing of the record
  // may be sent. Call it while holding the CP directory.
  [[nodiscard]] std::optional<RollnumRecord> ReserveRollnum() { return store_.Reserve(Record()); }
  // Asked before anything is sent for a stamping burn: whether the reservation can be written at all (both files
  // parsed, file 2 and its MD5 list writable, SiteInfo open for new files, the range not moved into the code
  // database: see cpconfig/code_database_mark.h). False with the reason in `reason`; a
  // burn then refuses, so that a directory that cannot take the code costs no chip and no code.
  bool CanReserve(std::string& reason) const { return store_.CanReserve(reason); }
  // Reloads sync4, sync3 and reserved for the next rollnum.
  void LoadSyncCodes() { stamp_.LoadSyncCodes(Config(), CpDirectory(), seams_.io.prompter); }
  // The one way a code source sets the range, next code and record address instead of the CP files (nothing is
  // written to them): loads the sync codes of that code from the CP directory's code lists and shows the codes,
  // judging nothing, since the source judges at the burn whether its code can be used.
  void TakeSourceRange(const SourceRange& range);

  // For a code source working through this engine: a timestamped line on the log, and a warning (the line and a
  // message box).
  void LogLine(const std::string& text) { store_.LogLine(text); }
  // The operator's language of this box's log and messages.
  const TextCatalog& Texts() const { return store_.Texts(); }
  void Warn(const std::string& warning) { store_.Warn(warning); }

  // The CP directory's store of codes, for callers that need nothing of the image, the group or the switch.
  CpFileStore& Store() { return store_; }
  const CpFileStore& Store() const { return store_; }

 private:
  // Saves the next rollnum; when file 2 could not be written the code is kept as unsaved and burning goes off.
  // True when fully saved.
  bool SaveOrHold();
  void SetEnabled(bool enabled);

  RollnumSeams seams_;
  CpFileStore store_;
  RollnumStamp stamp_;
  bool enabled_ = false;
};

}  // namespace quillon
