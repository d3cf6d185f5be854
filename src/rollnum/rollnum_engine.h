#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "cpconfig/cp_config.h"
#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_io.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "platform/settings_store.h"
#include "rollnum/rollnum_record.h"
#include "rollnum/rollnum_view.h"
#include "rollnum/sync_code_files.h"

// The rolling-code engine: the CP directory, the CP configuration read from it, the rolling-code state and the
// switch "rolling-code burning". One object lives as long as the main window; the window, the CP configuration
// dialog and the device operations hold it and reach the state through it.
//
// Every chip receives its own code: the burn stamps the next rollnum and calls AdvanceRollnum, which writes the
// code that the next chip receives into CP_Config_File2.txt (and its MD5 list) before anything else happens; the
// auto sequence takes a code back with RollbackRollnum when the verify after the burn fails.
//
// When a code cannot be written to the file, the engine keeps it as the unsaved code and switches rolling-code
// burning off, so that no chip is burnt while the file holds a code that chips may already carry. The next time
// burning is switched on, the configuration is read again and the unsaved code is written into it before anything
// else; only when that succeeds does burning stay on. A code the operator applies, or a file 2 the dialog writes,
// replaces the unsaved code.
namespace quillon {

struct RollnumSeams {
  ImageBuffer& image;
  GridView& grid;
  RollnumView& view;
  SettingsStore& settings;  // "CPConfigFilePath" and "EnableRollnum"
  CpIo io;
};

class RollnumEngine {
 public:
  explicit RollnumEngine(const RollnumSeams& seams) : seams_(seams) {}
  RollnumEngine(const RollnumEngine&) = delete;
  RollnumEngine& operator=(const RollnumEngine&) = delete;

  // The main window's start-up: the CP directory from "CPConfigFilePath" and the current directory, the switch from
  // "EnableRollnum" (default 0); when it is on, RefreshRollnum.
  void StartUp();

  const std::filesystem::path& CpDirectory() const { return cpDirectory_; }
  void SetCpDirectory(std::filesystem::path directory) { cpDirectory_ = std::move(directory); }

  // The configuration, as the CP configuration dialog shows and edits it.
  CpConfig& Config() { return config_; }
  const CpConfig& Config() const { return config_; }
  // Reads both configuration files of the CP directory into Config().
  void ParseCpConfig();
  // The dialog's update: rewrites both files with its texts. A written file 2 carries the operator's next rollnum,
  // which replaces an unsaved code.
  CpWriteResult WriteCpConfig(const CpWrittenTexts& texts);

  // What the burn, the verify and the auto sequence read.
  bool RollnumEnabled() const { return enabled_; }
  std::uint32_t NextRollnum() const { return config_.values.nextRollnum; }
  std::uint32_t RollnumMin() const { return config_.values.rollnumMin; }
  std::uint32_t RollnumMax() const { return config_.values.rollnumMax; }
  std::uint16_t OtpAddress() const { return config_.values.otpAddress; }
  std::uint32_t Sync4() const { return syncCodes_.sync4; }
  std::uint32_t Sync3() const { return syncCodes_.sync3; }
  std::uint32_t Reserved() const { return syncCodes_.reserved; }
  // The record the next chip receives: next rollnum, sync4, sync3, reserved.
  RollnumRecord Record() const { return {NextRollnum(), Sync4(), Sync3(), Reserved()}; }
  RollnumRecordBytes RecordBytes() const { return Record().Bytes(); }
  // A code that could not be written to CP_Config_File2.txt yet (see above).
  std::optional<std::uint32_t> UnsavedRollnum() const { return unsaved_; }

  // True when Rollnum min <= next rollnum <= Rollnum max; otherwise a warning line and a message box.
  bool CheckRollnumRange();
  // Shows the state in the group; switches burning off when the code is out of range, a sync code is 0 or a code
  // is unsaved.
  void ShowRollnum();
  // Takes the code typed in edit 1051 plus `delta` as the next rollnum (delta +1 or -1 for the spin arrows, 0 for
  // Enter); in range and with burning on, it is saved. True when it was written to the file and its hash list.
  bool ApplyRollnumEdit(std::int32_t delta);
  // Command 32771 and button 1083.
  void ToggleRollnumBurning();
  // Sets the switch (stored, caption shown) without reading or clearing anything: for front ends that put the
  // engine in a known state directly, such as the command line's "rollnum set".
  void SetRollnumEnabled(bool enabled) { SetEnabled(enabled); }
  void RefreshRollnum();
  // After the burn wrote the record: stores it into the image, advances the code and writes it back.
  void AdvanceRollnum();
  // After the verify that follows a burn failed: takes the code back and writes it back.
  void RollbackRollnum();
  // Writes the next rollnum into CP_Config_File2.txt (flushed to disk) and its MD5 list. False when either failed;
  // when the file itself was not written, the code is kept as unsaved and burning goes off.
  bool SaveNextRollnum();
  // Reloads sync4, sync3 and reserved for the next rollnum.
  void LoadSyncCodes();

 private:
  enum class SaveOutcome { NotSaved, SavedHashStale, Saved };

  SaveOutcome Save();
  // Saves; remembers the code as unsaved when the file could not be written. True when fully saved.
  bool SaveOrHold();
  // The end of an advance or rollback.
  void FinishCodeChange();
  void SetEnabled(bool enabled);
  void ReportSaveFailure(const std::string& text);

  RollnumSeams seams_;
  std::filesystem::path cpDirectory_;
  CpConfig config_;
  SyncCodes syncCodes_;
  bool enabled_ = false;
  std::optional<std::uint32_t> unsaved_;
};

}  // namespace quillon
