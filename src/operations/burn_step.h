#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/block_transfer.h"
#include "operations/device_operation_seams.h"
#include "operations/operation_journal.h"
#include "operations/writability_check.h"
#include "platform/operation_log.h"
#include "platform/prompter.h"
#include "rollnum/code_source.h"
#include "rollnum/rollnum_engine.h"
#include "rollnum/rollnum_record.h"

// The burn of one chip, "烧写": refuses an empty image and, with rolling-code burning on, a code out of range or a
// missing sync code; refuses a range or record past the selected model's memory; reads what it would write over and
// refuses a chip that cannot take the image (skips one that holds it already); writes the range from a working copy
// with the record area blank, then reserves the code (before any byte of its record goes out), writes the record by
// itself and advances the rolling code. Its steps go into the operation's journal record.
namespace quillon {

// What the box's operations know when the burn starts.
struct BurnSettings {
  // A shared source of codes (a gang's, the code database), or nullptr for the engine's own reservation.
  CodeSource* codeSource = nullptr;
  bool sourceFollowsSwitch = false;  // the source stamps only while rolling-code burning is on
  UncheckedBurn unchecked = UncheckedBurn::Ask;
  std::uint8_t chipType = 0;
  std::string chipId;  // the box's last chip identifier, for the source's claim
};

struct BurnOutcome {
  // The image (and, when stamping, the record) was written in full; the operation's lastOk. A refused burn, a
  // failed transfer or a code that could not be reserved leave it false.
  bool ok = false;
  // The CP directory, held from the engine's reservation until the caller has journaled the operation and, for the
  // automatic sequence, verified the chip: release it last.
  std::optional<CpDirectoryHold> hold;
  // The record the chip received, when it was written and the code advanced.
  std::optional<RollnumRecord> stamped;
  // The code reserved from the shared source and still owed a verdict (passed, failed or given back); nothing when
  // none was reserved or it was already given back.
  std::optional<RollnumRecord> sourceCode;
};

// Ends a refused burn: the warning after the log's timestamp and in a message box.
void ReportBurnRefusal(OperationLog& log, Prompter& prompter, const std::string& warning);

class BurnStep {
 public:
  BurnStep(DeviceOperationSeams& seams, OperationJournal& journal, BurnSettings settings)
      : seams_(seams), journal_(journal), settings_(std::move(settings)) {}
  BurnStep(const BurnStep&) = delete;
  BurnStep& operator=(const BurnStep&) = delete;

  // Runs the burn once. With rolling-code burning on (or a source that stamps always) it first takes the CP
  // directory, or refreshes the shared source, and reads the configuration again, so that the code is the one the
  // file holds now.
  [[nodiscard]] BurnOutcome Run();

 private:
  // Reports `warning` and ends the burn as refused.
  BurnOutcome Refuse(BurnOutcome outcome, const std::string& warning);
  // After a write that failed: when the box acknowledged bytes or stopped answering, a warning line after the
  // timestamp and a message box say how many bytes it acknowledged (the chip is partly written) and that it was
  // lost; a lost box is a failed programmer-answer step of the journal record.
  void ReportBrokenWrite(const BlockWrite& write);
  // Writes `count` bytes of `copy` from `start`, journals `step` and logs the bytes written; a broken write is
  // reported as above. True when every byte was written (and there was one to write).
  [[nodiscard]] bool WriteJournaled(const ImageBuffer& copy, std::uint32_t start, std::uint32_t count,
                                    const char* step);
  // Who asks the source for a code: this box, its chip and the operation running.
  CodeClaim Claim() const;
  // Reserves the chip's code from the source into `outcome.sourceCode` and journals the reservation, before
  // anything is written. False when the source refused (it reported why) or the journal failed.
  bool ReserveSourceCode(BurnOutcome& outcome);
  // Gives `outcome.sourceCode` back to the source when no byte of its record was sent, journaling it first.
  void GiveBackUnsentCode(BurnOutcome& outcome);

  DeviceOperationSeams& seams_;
  OperationJournal& journal_;
  BurnSettings settings_;
};

}  // namespace quillon
