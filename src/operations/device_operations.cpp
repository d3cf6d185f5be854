/*
 * Runs the burn, the labelled commands and the erase of one box, and keeps the journal and the
 * chip tally around them. Each of these operations opens a record, runs a body that adds its
 * steps, and finishes the record; when one runs inside another, only the outermost finishes it.
 * Results pass between these stages through members such as lastOk_, lastVerdict_ and sourceCode_,
 * so the order of the calls matters.
 */
#include "operations/device_operations.h"

#include "operations/erase_range.h"
#include "operations/field_reading.h"
#include "platform/station_identity.h"
#include "platform/text_catalog.h"
#include "platform/text_format.h"
#include "production/journal_file.h"

namespace quillon {

bool DeviceOperations::BeginJournal(const char* kind) {
  return journal_.Begin(kind, seams_.fields.ChipTypeEntry(), chipId_);
}

bool DeviceOperations::FinishJournal(bool outer, bool ok) {
  if (!outer || journal_.Current() == nullptr) return ok;
  const FinishedJournal finished = journal_.Finish();
  lastVerdict_ = finished.verdict;
  lastCount_ = ChipCount::None;
  lastJournalWritten_ = finished.written;
  // Without a step nothing is counted; lastCount_ was reset above, so the previous chip's count
  // does not linger.
  if (!finished.stepRan) return ok;
  lastCount_ = tally_.Count(finished.counted);
  if (tallyListener_) tallyListener_(tally_.Counts());
  // The chip is already counted here: an unwritten record fails the operation but does not take
  // the chip out of the tally.
  if (finished.written) return ok;
  lastOk_ = false;
  return false;
}

void DeviceOperations::RebuildTallyFromJournal(int shiftStartMinutes) {
  const LocalDateTime now = seams_.log.TimeSource().Now();
  const auto path = journal_.Path();
  if (path) {
    tally_ = TallyFromJournal(ReadJournal(*path).records, StationName(), now, shiftStartMinutes);
  } else {
    // With no journal to read, the counts start from zero, but the shift must still be placed in
    // time.
    tally_ = StationTally(shiftStartMinutes);
    tally_.StartShiftAt(now);
  }
  if (tallyListener_) tallyListener_(tally_.Counts());
}

void DeviceOperations::CountChipOfStation(ChipCount count) {
  // lastCount_ stays as it is, since it describes this box's own last operation.
  tally_.CountChip(count, seams_.log.TimeSource().Now());
  if (tallyListener_) tallyListener_(tally_.Counts());
}

BurnOutcome DeviceOperations::RunBurnStep() {
  BurnStep step(seams_, journal_, BurnSettings{codeSource_, sourceFollowsSwitch_, uncheckedBurn_, chipType_, chipId_});
  BurnOutcome outcome = step.Run();
  lastOk_ = outcome.ok;
  // Overwritten by every burn, also with nothing, so a code from an earlier burn cannot be settled
  // for this chip.
  sourceCode_ = outcome.sourceCode;
  return outcome;
}

bool DeviceOperations::Burn() {
  const bool outer = BeginJournal("burn");
  // Kept to the end: the journal record is written while the CP directory is still held.
  const BurnOutcome burn = RunBurnStep();
  const bool ok = FinishJournal(outer, lastOk_);
  // Comes after FinishJournal, which sets the verdict read here and can turn a good burn into a
  // failure: if the record cannot be written, the code is marked failed.
  SettleSourceCode(ok);
  return ok;
}

void DeviceOperations::SettleSourceCode(bool passed) {
  if (codeSource_ == nullptr || !sourceCode_) return;
  if (passed) {
    codeSource_->MarkPassed(seams_.rollnum, *sourceCode_);
  } else {
    // Cuts the prefix off the verdict, so "failed at <step>" leaves "<step>"; a verdict without
    // that prefix names no step, and the burn is given instead.
    const std::string step = lastVerdict_.starts_with(kVerdictFailedAt)
                                 ? lastVerdict_.substr(std::string_view(kVerdictFailedAt).size())
                                 : std::string(kStepBurn);
    codeSource_->MarkFailed(seams_.rollnum, *sourceCode_, step);
  }
  // Cleared so that a second call cannot mark the same code again.
  sourceCode_.reset();
}

bool DeviceOperations::ReadSkipWindow(std::size_t tailCount, std::optional<AddressWindow>& window) {
  window.reset();
  // The two fields are not read when the box is unchecked, so bad text in them cannot stop a
  // verify.
  if (!seams_.fields.VerifySkipChecked()) return true;
  const FieldErrorSink sink{seams_.log, seams_.device.prompter, tailCount};
  const std::string firstText = seams_.fields.SkipFirstText();
  const auto first = ReadNumberField(ParseUnsigned32(firstText, 16), kFieldSkipFirst, firstText, 16, sink);
  if (!first) return false;
  const std::string lastText = seams_.fields.SkipLastText();
  const auto last = ReadNumberField(ParseUnsigned32(lastText, 16), kFieldSkipLast, lastText, 16, sink);
  if (!last) return false;
  window = AddressWindow{*first, *last};
  return true;
}

bool DeviceOperations::RunLabelledCommand(const LabelledCommand& command) {
  const bool outer = BeginJournal(command.label);
  RunLabelled(command);
  return FinishJournal(outer, lastOk_);
}

bool DeviceOperations::RunLabelled(const LabelledCommand& command) {
  seams_.log.AppendTimestamp();
  std::uint32_t result = 0;
  const bool answered = command.operation(seams_.device, result);
  // Keeps an answer of 0 apart from no answer: both set lastOk_ to false, but only the first
  // leaves a value here.
  lastAnswer_ = answered ? std::optional<std::uint32_t>(result) : std::nullopt;
  // A command the box carried out but answered with result 0 has failed (a blank check of a used chip).
  lastOk_ = answered && result != 0;
  journal_.AddStep(command.label, lastOk_);
  // The journal keeps the Chinese label (files are never translated); the log shows it in the operator's language.
  const TextCatalog& texts = seams_.log.Texts();
  seams_.log.Append(0, StrFormat("%s%s", texts.Tr(command.label),
                                 texts.Tr(lastOk_ ? QUILLON_TEXT("成功！\r\n") : QUILLON_TEXT("失败！\r\n"))));
  return lastOk_;
}

bool DeviceOperations::EraseFlash() {
  const bool outer = BeginJournal(kStepErase);
  const bool erased = EraseBlocksOfFields();
  // Erasing leaves lastOk alone; only a journal that cannot be written turns the result into a failure.
  const bool lastOk = lastOk_;
  // Given true instead of `erased`, so that `recorded` speaks of the journal alone. If the blocks
  // were erased but the record was not written, the method returns false, and the next line undoes
  // the change FinishJournal made to lastOk_.
  const bool recorded = FinishJournal(outer, true);
  lastOk_ = lastOk;
  return erased && recorded;
}

bool DeviceOperations::EraseBlocksOfFields() {
  OperationLog& log = seams_.log;
  Prompter& prompter = seams_.device.prompter;
  log.AppendTimestamp();
  // Cleared before the first early return, so that a refused or failed erase does not show the
  // blocks of the one before.
  lastErased_.reset();
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool erased = false;
  if (seams_.fields.EraseAllChecked()) {
    erased = EraseAll(seams_.device, first, last);
  } else {
    const std::string text = seams_.fields.EraseRangeText();
    const EraseRange range = ParseEraseRange(text);
    // Every status but Ok returns from inside the switch, before EraseBlocks and AddStep: a
    // refused text erases nothing and adds no erase step to the record.
    switch (range.status) {
      case EraseRangeStatus::Ok:
        break;
      case EraseRangeStatus::Empty:
      case EraseRangeStatus::NoPart:
        // A text of "-" characters names no block either.
        prompter.ShowMessage(log.Texts().Tr("参数不能为空！"));
        log.Append(0, log.Texts().Tr("参数不能为空！\r\n"));
        return false;
      case EraseRangeStatus::TooManyParts:
        prompter.ShowMessage(log.Texts().Tr("参数太多！"));
        log.Append(0, log.Texts().Tr("参数太多！\r\n"));
        return false;
      case EraseRangeStatus::NotANumber:
      case EraseRangeStatus::OutOfRange: {
        // Turns the status back into a parse result so that ReadNumberField reports it like any
        // other number field. The 0 is only a filler, and the returned number is dropped.
        const ParsedNumber parsed{
            range.status == EraseRangeStatus::OutOfRange ? NumberStatus::OutOfRange : NumberStatus::NotANumber, 0};
        ReadNumberField(parsed, kFieldEraseRange, text, 10, FieldErrorSink{log, prompter, 0});
        return false;
      }
    }
    first = range.first;
    last = range.last;
    erased = EraseBlocks(seams_.device, first, last);
  }
  // Added before the result is tested, so a failed erase is journaled too.
  journal_.AddStep(kStepErase, erased);
  if (!erased) {
    log.Append(0, log.Texts().Tr("执行失败！\r\n"));
    return false;
  }
  lastErased_ = ErasedBlocks{first, last};
  log.Append(0, StrFormat(log.Texts().Tr("擦除块：%u - %u\r\n"), first, last));
  log.AppendTimestamp();
  log.Append(0, log.Texts().Tr("擦除 ... 请等待：容量 X 6.25秒/MByte\r\n"));
  return true;
}

}  // namespace quillon
