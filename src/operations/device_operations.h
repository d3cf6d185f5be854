#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <optional>
#include <string_view>

#include "device/block_transfer.h"
#include "operations/burn_step.h"
#include "operations/chip_record_read.h"
#include "operations/device_operation_seams.h"
#include "operations/labelled_commands.h"
#include "operations/operation_journal.h"
#include "operations/writability_check.h"
#include "production/station_tally.h"
#include "rollnum/code_source.h"
#include "rollnum/rollnum_engine.h"

// The operations the main window's device buttons start: chip type, detection and versions, burn, read-back,
// verify, the labelled single commands, erase and the automatic sequence. Each runs to its end, reads its fields
// through the view seams and reports to the operation log, the console and message boxes.
//
// The object keeps what the window keeps between operations: `lastOk` (the outcome of the last burn, verify or
// labelled command, which the automatic sequence reads) and the current ChipType code. The image is the
// program-wide one; the rolling-code engine is the window's. The selected chip-type entry stays in the view.
namespace quillon {

class DeviceOperations {
 public:
  explicit DeviceOperations(const DeviceOperationSeams& seams)
      : seams_(seams), journal_({seams.log, seams.device.prompter, seams.device.transport, seams.rollnum}) {}
  DeviceOperations(const DeviceOperations&) = delete;
  DeviceOperations& operator=(const DeviceOperations&) = delete;

  bool LastOk() const { return lastOk_; }
  // The station's chips of the shift in progress (station_tally.h).
  const ProductionTally& Tally() const { return tally_.Counts(); }
  // Called whenever the tally may have changed (after every journaled operation), so a window can show it.
  void SetTallyListener(std::function<void(const ProductionTally&)> listener) { tallyListener_ = std::move(listener); }
  // Starts the tally afresh for shifts that begin `shiftStartMinutes` after midnight, with what the journal holds of
  // this station: its chips since the shift in progress began and its interrupted codes (a crash before this start).
  void RebuildTallyFromJournal(int shiftStartMinutes = 0);
  // How the last journaled operation counted in the tally (None when it reached no chip).
  ChipCount LastCount() const { return lastCount_; }
  // A chip that another box of this station finished (a gang's), counted with this station's.
  void CountChipOfStation(ChipCount count);
  // What a burn does with a chip that refuses read-out, so that the check before the burn cannot look at it
  // (writability_check.h); the window asks the operator, the command line burns only with --force.
  void SetUncheckedBurn(UncheckedBurn unchecked) { uncheckedBurn_ = unchecked; }
  // A gang's box: every burn stamps a code from `source`, shared with the other boxes, instead of holding the CP
  // directory for the whole chip; a failed verify of the automatic sequence gives the code back to it. nullptr (the
  // default): the engine's own switch and reservation, one box per CP directory at a time.
  // With `followSwitch` (a window's station), only burns with rolling-code burning on stamp a code from it.
  void SetCodeSource(CodeSource* source, bool followSwitch = false) {
    codeSource_ = source;
    sourceFollowsSwitch_ = followSwitch;
  }
  // A gang's box: journal lines are appended under `lock`, shared by the boxes of one process (nullptr: appended
  // directly), and operation ids end in "-<tag>", so that two boxes starting in the same second differ.
  void SetJournalSharing(std::mutex* lock, std::string tag) { journal_.SetSharing(lock, std::move(tag)); }
  // The chip identifier last read (4 hexadecimal digits; empty until one was read).
  const std::string& ChipId() const { return chipId_; }
  // The verdict of the last journaled operation ("passed", "failed at <step>"; empty when none ran a step).
  const std::string& LastVerdict() const { return lastVerdict_; }
  // The ChipType code last chosen (0 until a selection was made).
  std::uint8_t ChipType() const { return chipType_; }
  // The result byte the box answered to the last labelled command; nothing when it did not carry the command out.
  // A script that asks for the raw answer reads it here, after the operation was logged and journaled.
  const std::optional<std::uint32_t>& LastAnswer() const { return lastAnswer_; }
  // The blocks the box reported erased by the last erase; nothing when it erased nothing.
  struct ErasedBlocks {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };
  const std::optional<ErasedBlocks>& LastErasedBlocks() const { return lastErased_; }
  // False when the last journaled operation's line could not be written to the journal (it was reported).
  bool LastJournalWritten() const { return lastJournalWritten_; }
  // The model code the box answered to the last detection; nothing when it did not answer.
  const std::optional<std::uint32_t>& LastDetectedModel() const { return lastDetectedModel_; }
  // The firmware's text as the box last answered it, in its own 8-bit code page; empty until it answered.
  const std::string& FirmwareText() const { return firmwareText_; }

  // Selection change of the chip-type list: sends the code of the selected entry; "KV5520" also sets the range
  // fields to "0000" and 128 (decimal) and reads the chip id. True when the box took the chip type and, for
  // "KV5520", answered the chip id.
  bool SelectChipType();
  // "芯片检测": detects the model, selects its entry (none for an unknown code) and runs SelectChipType.
  // True when the detection named a model this tool knows and SelectChipType succeeded.
  bool DetectChipType();
  // Logs the 16-bit chip identifier. True when the box answered it.
  bool ReadChipId();
  // "版本信息": logs the tool's version and the programmer's firmware text. True when the firmware answered.
  bool ShowVersions();

  // "烧写": refuses an empty image and, with rolling-code burning on, a code out of range or a missing sync code;
  // refuses a range or record past the selected model's memory; reads what it would write over and refuses a chip
  // that cannot take the image (skips one that holds it already); writes the range from a working copy with the
  // record area zeroed, then the record by itself, then advances the rolling code. A write that fails after the box
  // acknowledged bytes, or because the box stopped answering, says so (ReportBrokenWrite). Sets and returns lastOk.
  bool Burn();
  // "读取": reads the range into the image, shows it and logs the digest of the image's used part.
  // Leaves lastOk alone; true when every byte asked for arrived.
  bool ReadBack();
  // "校验": compares the range (less the skip window when "校验忽略" is checked) and, with rolling-code burning
  // on, the record area byte for byte (the skip window never hides the record). Sets and returns lastOk.
  bool VerifyChip();
  // "芯片追溯": reads the chip's record area at the record address of the CP directory's configuration (read from
  // its files each time) and logs the rolling code and sync codes it holds, or that it is blank. Touches neither the
  // image nor lastOk: tracing a returned chip must not change what the next burn does.
  [[nodiscard]] ChipRecordRead ReadChipRecord();
  // The same at `address`, for a record address that comes from elsewhere (the code database's range).
  [[nodiscard]] ChipRecordRead ReadChipRecordAt(std::uint16_t address);
  // One of the labelled single commands: judged by its result byte, logged with its label. Sets and returns lastOk.
  bool RunLabelledCommand(const LabelledCommand& command);
  // "擦除": all blocks, or the blocks of the erase range field. Leaves lastOk alone; true when the box erased.
  bool EraseFlash();
  // "自动": the self tests of the selected model, burn, 200 ms pause, verify, and the rollback of the rolling code
  // when the verify after a burn that stamped a record fails. Leaves the last step's result in lastOk and returns it.
  bool AutoSequence();

 private:
  // Sets `window` to the skip window when "校验忽略" is checked, to nothing when not. False after reporting a field
  // that is not a number.
  bool ReadSkipWindow(std::size_t tailCount, std::optional<AddressWindow>& window);
  // Burn's body (burn_step.h), run with what this box knows now; sets lastOk.
  [[nodiscard]] BurnOutcome RunBurnStep();
  // The labelled command's body, without its journal record.
  bool RunLabelled(const LabelledCommand& command);
  // EraseFlash's body.
  bool EraseBlocksOfFields();

  // Opens the journal record of the operation running; true for the outermost operation, which owns the record.
  bool BeginJournal(const char* kind);
  // For the outermost operation: appends the record (when a step ran), counts it in the tally and returns `ok`, or
  // false when the record could not be written.
  bool FinishJournal(bool outer, bool ok);
  // Verify's body: the record area is verified too when `verifyRecord`.
  bool Verify(bool verifyRecord);
  bool VerifyRange(std::uint32_t start, std::uint32_t count, const std::optional<AddressWindow>& window);
  // After a read-back or verify that fell short: a warning line when the range runs past the selected model's
  // memory, so that the operator is not left looking for a fault in the chip or the box.
  void NoteRangeBeyondChip(const char* what, std::uint32_t start, std::uint32_t count);
  // Tells codeSource_ how the chip that took sourceCode_ ended.
  void SettleSourceCode(bool passed);
  // The automatic sequence's first step: false, after refusing as the burn would (a failed check step), when the
  // range fields are not numbers or the range runs past the selected model's memory; true when the size is unknown.
  bool RangeFitsSelectedChip();
  // After a failed verify of a chip that took a record: true only when the chip's record area was read and holds
  // only blank cells, so that the chip carries no code. A chip that cannot be read, or holds anything there,
  // keeps its code used up: it may carry it, and would pass a verify once its box answers again.
  bool RecordAreaHoldsNoCode();

  DeviceOperationSeams seams_;
  bool lastOk_ = false;
  std::uint8_t chipType_ = 0;
  std::string chipId_;  // the last chip identifier read, as 4 hexadecimal digits
  OperationJournal journal_;
  StationTally tally_;
  ChipCount lastCount_ = ChipCount::None;
  std::function<void(const ProductionTally&)> tallyListener_;
  UncheckedBurn uncheckedBurn_ = UncheckedBurn::Ask;
  CodeSource* codeSource_ = nullptr;
  bool sourceFollowsSwitch_ = false;
  std::string lastVerdict_;
  std::optional<std::uint32_t> lastAnswer_;
  std::optional<ErasedBlocks> lastErased_;
  bool lastJournalWritten_ = true;
  std::optional<std::uint32_t> lastDetectedModel_;
  std::string firmwareText_;
  // The code reserved from codeSource_ by the operation running, until it is marked or given back.
  std::optional<RollnumRecord> sourceCode_;
};

}  // namespace quillon
