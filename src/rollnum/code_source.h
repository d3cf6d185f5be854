#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rollnum/rollnum_engine.h"
#include "rollnum/rollnum_record.h"

// Where the rolling codes of several boxes come from: one source shared by every box of a gang (and, through a
// database, by several stations). Each box keeps its own rolling-code engine (its view of the CP configuration,
// its log); the source decides which code a chip receives.
//
// The promise it keeps: a code is reserved durably before anything of its record is sent, so a code lands on one
// chip at most; codes stay dense (a code given back goes to the next chip that asks).
//
// The boxes call from threads of their own. Every call names the box calling, and whatever the source has to say
// goes into that box's log and prompter, on the calling thread: an engine's log belongs to the thread running its
// box and has no lock. A source keeps no reference to a box past the call, since a gang station builds its boxes'
// Workbenches (engine and log included) anew at every start while the source lives on.
namespace quillon {

// Who asks for a code: the source records it with the code where it keeps a journal of its own (the database).
struct CodeClaim {
  std::string box;        // the programmer box: device path or the emulated box's folder
  std::string operation;  // the journal's operation id
  std::string kind;       // "auto", "burn"
  std::string chipId;     // 4 hexadecimal digits when read, else empty
  std::string imageMd5;   // of the bytes the burn wrote
};

// The fate of a chip that the source could not record yet (its server did not answer).
struct UnrecordedOutcome {
  std::uint32_t code = 0;
  std::string state;   // "passed", "failed", "given back": as the source records it
  std::string reason;  // why the last try failed, fit to be shown
};

class CodeSource {
 public:
  virtual ~CodeSource() = default;

  // Reads the configuration into the box's engine as the source holds it now (range, next code, sync codes), for
  // the checks before a burn. Safe to call while other boxes reserve. False, with the reason in `refusal` (nothing
  // reported yet), when no code could be reserved now whatever the range says: the burn then refuses before
  // anything is sent.
  virtual bool Refresh(RollnumEngine& box, std::string& refusal) = 0;
  // Reserves the code the box's chip receives, durably. Nothing, after the refusal was reported on the box's log
  // and prompter, when no code can be reserved; then nothing of a record may be sent.
  virtual std::optional<RollnumRecord> Reserve(RollnumEngine& box, const CodeClaim& claim) = 0;
  // The chip of `box` that received `record` passed (its record verified) or failed for good (at `failedStep`, a
  // journal step name).
  virtual void MarkPassed(RollnumEngine& box, const RollnumRecord& record) = 0;
  virtual void MarkFailed(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) = 0;
  // The chip of `box` that took `record` carries no code (its record was never sent, or its record area reads blank
  // after a failed verify; `failedStep` names the step that failed): the code goes to the next chip that reserves
  // one.
  virtual void GiveBack(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) = 0;
  // Codes given back that no chip took again, taken out of the source: nothing will hand them out any more, so the
  // caller records them as skipped.
  virtual std::vector<RollnumRecord> TakeLeftOver() = 0;
  // Codes reserved and neither marked nor given back yet: chips whose operation has not ended (or never will).
  virtual std::vector<RollnumRecord> Outstanding() const = 0;

  // Where the codes come from as people may see it (a server without its password); empty for the CP files, whose
  // directory the station shows anyway.
  virtual std::string DisplayName() const { return {}; }
  // Records, now, every chip's fate the source could not record when the chip ended, and returns what still could
  // not be (kept for the next try): a run that burns one chip and ends has no next chip to send them before. A
  // source that records at once (the CP files) has nothing to send.
  [[nodiscard]] virtual std::vector<UnrecordedOutcome> SendUnsettled() { return {}; }
};

}  // namespace quillon
