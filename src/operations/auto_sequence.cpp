#include <algorithm>
#include <string>
#include <vector>

#include "operations/chip_capacity.h"
#include "operations/chip_type.h"
#include "operations/device_operations.h"
#include "operations/range_field_reading.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

constexpr unsigned kPauseAfterBurnMs = 200;

struct AutoPlan {
  const char* announcement;
  std::vector<const LabelledCommand*> selfTests;
};

AutoPlan PlanFor(const std::string& entry) {
  const ChipModelSpec* model = ChipModelOfEntry(entry);
  switch (model == nullptr ? AutoSelfTests::None : model->autoSelfTests) {
    case AutoSelfTests::All:
      return {QUILLON_TEXT("自动 ＝ 查空测试 + 字位线测试 + 预编程测试 + 烧写 + 校验\r\n"),
              {&kBistBlankTestCommand, &kBistWordBitLineTestCommand, &kBistPreProgramTestCommand}};
    case AutoSelfTests::BlankTest:
      return {QUILLON_TEXT("自动 ＝ 查空测试 + 烧写 + 校验\r\n"), {&kBistBlankTestCommand}};
    case AutoSelfTests::None:
      break;
  }
  return {QUILLON_TEXT("自动 ＝ 烧写 + 校验\r\n"), {}};
}

}  // namespace

bool DeviceOperations::RecordAreaHoldsNoCode() {
  // The read is the give-back's check, not a transfer of the operation: the progress bar is left alone.
  const ChipRead read = ReadChipQuietly(seams_.device, seams_.rollnum.OtpAddress(), kRollnumRecordSize);
  if (read.outcome != ChipReadOutcome::Complete || read.bytes.size() != kRollnumRecordSize) return false;
  const std::uint8_t blank = BlankCell(CellKindOfChipType(chipType_));
  return std::all_of(read.bytes.begin(), read.bytes.end(), [blank](std::uint8_t cell) { return cell == blank; });
}

bool DeviceOperations::RangeFitsSelectedChip() {
  const ChipModelSpec* model = SizedModel(chipType_, seams_.fields.ChipTypeEntry());
  if (model == nullptr) return true;
  const std::optional<FieldRange> range =
      ReadRangeFields(seams_.range, FieldErrorSink{seams_.log, seams_.device.prompter, 0});
  if (!range) return false;
  const std::optional<std::string> beyond =
      RangeBeyondChip(model, kBurnRangeWhat, range->start, range->count, seams_.log.Texts());
  if (!beyond) return true;
  journal_.AddStep(kStepCheck, false);
  ReportBurnRefusal(seams_.log, seams_.device.prompter, BurnRefusedBeyondChip(*beyond, seams_.log.Texts()));
  lastOk_ = false;
  return false;
}

bool DeviceOperations::AutoSequence() {
  const bool outer = BeginJournal("auto");
  // Its CP directory hold is kept from the burn to the give-back, so that no other station takes codes in between.
  std::optional<BurnOutcome> burn;
  OperationLog& log = seams_.log;
  log.Append(0, "\r\n");
  log.AppendTimestamp();
  lastOk_ = true;
  const AutoPlan plan = PlanFor(seams_.fields.ChipTypeEntry());
  log.Append(0, log.Texts().Tr(plan.announcement));
  // A range the selected chip cannot hold is refused before the self tests, which are of no use for a burn that
  // cannot be done (the burn's own check refuses it all the same, and tells a chip of unknown size).
  if (!RangeFitsSelectedChip()) lastOk_ = false;
  for (const LabelledCommand* test : plan.selfTests) {
    if (!lastOk_) break;
    RunLabelled(*test);
  }
  if (lastOk_) {
    burn.emplace(RunBurnStep());
    seams_.device.sleeper.SleepMs(kPauseAfterBurnMs);
  }
  const std::optional<RollnumRecord> stamped = burn ? burn->stamped : std::nullopt;
  if (lastOk_) {
    // The burn that stamped a record may have switched rolling-code burning off behind it (the code it left is
    // beyond Rollnum max). The record is verified, and its code given back when the verify fails, all the same:
    // that chip carries the code, whatever the switch says now.
    Verify(stamped.has_value());
    if (!lastOk_ && stamped && !RecordAreaHoldsNoCode()) {
      // The chip may carry the code (a verify that lost its box proves nothing about the chip): the code stays
      // used up, so that no other chip receives it again.
      log.AppendTimestamp();
      log.Append(0, StrFormat(log.Texts().Tr("滚码 %08X 可能已在芯片上，不回撤（作废）。\r\n"), stamped->rollnum));
    } else if (!lastOk_ && stamped) {
      RollnumEngine& rollnum = seams_.rollnum;
      // Switched off, the engine's refresh would offer to clear the record area; the code given back is usable
      // again, so burning goes on with it as before this chip (or goes off again when it still cannot be).
      if (!rollnum.RollnumEnabled()) rollnum.SetRollnumEnabled(true);
      // The journal says the code goes back before the file takes it back: a station that dies in between leaves
      // a skipped code, never a code the journal shows on a chip while the file hands it out again.
      journal_.AddStep(kStepGiveBack, true);
      if (!journal_.AppendInterim()) {
        journal_.MarkLastStepFailed();
      } else if (codeSource_ != nullptr) {
        // Other boxes may have reserved later codes: the source keeps it for the next chip that reserves.
        log.AppendTimestamp();
        log.Append(0, log.Texts().Tr("滚码自增回撤。\r\n"));
        codeSource_->GiveBack(rollnum, *stamped, kStepVerify);
        sourceCode_.reset();
      } else if (!rollnum.RollbackRollnum(*stamped)) {
        journal_.MarkLastStepFailed();
      }
    }
  }
  const bool ok = FinishJournal(outer, lastOk_);
  SettleSourceCode(ok);
  log.Append(0, "\r\n");
  return ok;
}

}  // namespace quillon
