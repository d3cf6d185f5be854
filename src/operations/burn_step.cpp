#include "operations/burn_step.h"

#include <algorithm>

#include "operations/chip_capacity.h"
#include "operations/range_digest.h"
#include "operations/range_field_reading.h"
#include "platform/text_catalog.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// Sets to the chip's blank value the cells of `copy` where the record area [address, address + 16) lies inside the
// written range [start, start + count). The chip's record area stays unprogrammed by the image transfer, so that the
// record transfer alone decides what it holds: 0x00 leaves an OTP cell unprogrammed, but would clear every bit of a
// flash cell, and a flash record could then never be written; a flash cell is left alone by 0xFF.
void BlankRecordAreaInRange(ImageBuffer& copy, std::uint32_t start, std::uint32_t count, std::uint32_t address,
                            CellKind kind) {
  const std::uint8_t blank = BlankCell(kind);
  const std::uint64_t first = std::max<std::uint64_t>(start, address);
  const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{start} + count, std::uint64_t{address} + 16);
  for (std::uint64_t position = first; position < end && position < copy.Size(); ++position) {
    copy.MutableData()[position] = blank;
  }
}

}  // namespace

void ReportBurnRefusal(OperationLog& log, Prompter& prompter, const std::string& warning) {
  log.Append(0, warning + "\r\n");
  prompter.ShowMessage(warning);
}

BurnOutcome BurnStep::Refuse(BurnOutcome outcome, const std::string& warning) {
  ReportBurnRefusal(seams_.log, seams_.device.prompter, warning);
  outcome.ok = false;
  return outcome;
}

CodeClaim BurnStep::Claim() const {
  CodeClaim claim;
  claim.box = seams_.device.transport.BoxName();
  claim.chipId = settings_.chipId;
  if (const JournalRecord* record = journal_.Current()) {
    claim.operation = record->operation;
    claim.kind = record->kind;
    claim.imageMd5 = record->imageMd5;
  }
  return claim;
}

bool BurnStep::ReserveSourceCode(BurnOutcome& outcome) {
  // The code is used up at the source, and the journal says so, before any byte goes to the chip: a station that
  // dies from here on leaves a skipped code, never one that the next chip receives again.
  outcome.sourceCode = settings_.codeSource->Reserve(seams_.rollnum, Claim());
  journal_.AddStep(kStepReserve, outcome.sourceCode.has_value());
  // Without a journaled reservation nothing is written and the journal cannot tell what becomes of the code: it
  // stays used up (failed).
  return outcome.sourceCode && journal_.AppendReservation(*outcome.sourceCode);
}

void BurnStep::GiveBackUnsentCode(BurnOutcome& outcome) {
  if (settings_.codeSource == nullptr || !outcome.sourceCode) return;
  // No byte of the record went out (the image transfer leaves the record area blank): the chip carries no code,
  // and the code goes to the next chip. The journal says so first, as after a failed verify.
  journal_.AddStep(kStepGiveBack, true);
  if (!journal_.AppendInterim()) {
    journal_.MarkLastStepFailed();
    return;
  }
  seams_.log.AppendTimestamp();
  seams_.log.Append(0,
                    StrFormat(seams_.log.Texts().Tr("滚码 %08X 未写入芯片，回撤。\r\n"), outcome.sourceCode->rollnum));
  settings_.codeSource->GiveBack(seams_.rollnum, *outcome.sourceCode, kStepBurn);
  outcome.sourceCode.reset();
}

bool BurnStep::WriteJournaled(const ImageBuffer& copy, std::uint32_t start, std::uint32_t count, const char* step) {
  OperationLog& log = seams_.log;
  const TextCatalog& texts = log.Texts();
  const BlockWrite write = WriteBlockReporting(seams_.device, copy, start, count);
  const bool ok = write.written == count && count != 0;
  journal_.AddStep(step, ok);
  log.AppendTimestamp();
  log.Append(0, StrFormat(texts.Tr("实际写入字节数：%u，%s\r\n"), write.written,
                          texts.Tr(ok ? QUILLON_TEXT("成功！") : QUILLON_TEXT("失败！"))));
  if (!ok) ReportBrokenWrite(write);
  return ok;
}

void BurnStep::ReportBrokenWrite(const BlockWrite& write) {
  // The bytes written count only what the box surely committed; what it acknowledged is in the chip all the same.
  if (!write.boxLost && write.acknowledged == 0) return;
  if (write.boxLost) journal_.AddStep(kStepProgrammerAnswer, false);
  const TextCatalog& texts = seams_.log.Texts();
  const std::string lost = write.boxLost ? texts.Tr("编程器无应答（已拔出或不再回答），") : "";
  const std::string written =
      write.acknowledged == 0
          ? std::string(texts.Tr("编程器未确认任何字节。"))
          : StrFormat(texts.Tr("编程器已确认 %u 字节，芯片已部分写入，不能再当空白芯片使用。"), write.acknowledged);
  const std::string warning = texts.Tr("警告！ ") + lost + texts.Tr("写入中断：") + written;
  seams_.log.AppendTimestamp();
  seams_.log.Append(0, warning + "\r\n");
  seams_.device.prompter.ShowMessage(warning);
}

BurnOutcome BurnStep::Run() {
  OperationLog& log = seams_.log;
  const TextCatalog& texts = log.Texts();
  RollnumEngine& rollnum = seams_.rollnum;
  CodeSource* const source = settings_.codeSource;
  BurnOutcome outcome;
  log.AppendTimestamp();

  const bool stamping = (source != nullptr && !settings_.sourceFollowsSwitch) || rollnum.RollnumEnabled();
  if (seams_.image.UsedSize() == 0) return Refuse(std::move(outcome), texts.Tr("警告！ 缓冲区空，不能烧写。"));
  std::string reason;
  if (stamping && source != nullptr) {
    // The source is shared with other boxes (and, through a database, other stations): it decides under its own
    // lock for each reservation; the CP directory is not held for the whole chip.
    if (!source->Refresh(rollnum, reason)) {
      return Refuse(std::move(outcome), StrFormat(texts.Tr("警告！ 滚码不能预留，不能烧写：%s"), reason.c_str()));
    }
  } else if (stamping) {
    CpHoldResult held = rollnum.HoldCpDirectory();
    if (!held.hold) return Refuse(std::move(outcome), held.refusal);
    outcome.hold.emplace(std::move(*held.hold));
    // Another station may have used codes since this one last read the file: the file decides, read under the lock.
    rollnum.RefreshRollnum();
  }
  if (const std::optional<std::string> refusal = stamping ? rollnum.RecordRefusal() : std::nullopt) {
    return Refuse(std::move(outcome), *refusal);
  }
  if (stamping && (!rollnum.RollnumEnabled() || (source == nullptr && !rollnum.CanReserve(reason)))) {
    // Burning went off in the refresh (the configuration is unusable), or the code could not be used up: a chip
    // burnt now would carry no code, or a code the file does not know is taken.
    if (reason.empty()) reason = texts.Tr("滚码烧录已关闭");
    return Refuse(std::move(outcome), StrFormat(texts.Tr("警告！ 滚码不能预留，不能烧写：%s"), reason.c_str()));
  }
  const std::optional<FieldRange> range = ReadRangeFields(seams_.range, FieldErrorSink{log, seams_.device.prompter, 0});
  if (!range) return outcome;

  ImageBuffer copy = seams_.image.Snapshot();
  const std::uint32_t address = rollnum.OtpAddress();
  const CellKind cells = CellKindOfChipType(settings_.chipType);
  if (stamping) BlankRecordAreaInRange(copy, range->start, range->count, address, cells);
  journal_.NoteImageRange(range->start, range->count, RangeDigest(copy, range->start, range->count, seams_.codePage));

  const RollnumRecordBytes expectedRecord = rollnum.RecordBytes();
  const WritabilityRequest check{cells,          settings_.unchecked,
                                 copy,           range->start,
                                 range->count,   stamping ? std::optional<std::uint32_t>(address) : std::nullopt,
                                 expectedRecord, SizedModel(settings_.chipType, seams_.fields.ChipTypeEntry())};
  bool recordAreaBlank = true;
  if (CheckWritability(seams_.device, log, check, &recordAreaBlank) != BurnGate::Proceed) {
    journal_.AddStep(kStepCheck, false);
    return outcome;
  }

  // A shared source may run dry or keep this box waiting while other boxes and stations reserve: its code is
  // reserved before the image goes out, so that a chip is never written without the code it must carry. (The CP
  // directory held above already assures the engine's own code.)
  std::optional<RollnumRecord> record;
  if (stamping && source != nullptr) {
    if (!ReserveSourceCode(outcome)) return outcome;
    record = outcome.sourceCode;
    const RollnumRecordBytes reserved = record->Bytes();
    if (!recordAreaBlank && reserved != expectedRecord) {
      // The check judged the record area, which holds programmed cells, against the code the source showed; the
      // code reserved is another one, and must be judged again before anything is written.
      const WritabilityRequest again{cells,    settings_.unchecked, copy, range->start, range->count, address,
                                     reserved, check.model};
      if (CheckWritability(seams_.device, log, again) != BurnGate::Proceed) {
        journal_.AddStep(kStepCheck, false);
        GiveBackUnsentCode(outcome);
        return outcome;
      }
    }
  }

  log.Append(0, StrFormat(texts.Tr("需要写入字节数：%u\r\n"), range->count));
  outcome.ok = WriteJournaled(copy, range->start, range->count, kStepBurn);
  if (!outcome.ok) GiveBackUnsentCode(outcome);
  if (!stamping || !outcome.ok) return outcome;

  if (!record) {
    // The code is used up on disk before any byte of its record goes out: a station that dies from here on leaves
    // a skipped code, never one that the next chip receives again.
    record = rollnum.ReserveRollnum();
    journal_.AddStep(kStepReserve, record.has_value());
    if (!record || !journal_.AppendReservation(*record)) {
      outcome.ok = false;
      return outcome;
    }
  }

  // The record goes out by itself, with its own end marker, only after the image was acknowledged in full.
  const RollnumRecordBytes bytes = record->Bytes();
  copy.Write(address, bytes.data(), kRollnumRecordSize);
  log.AppendTimestamp();
  log.Append(0, StrFormat(texts.Tr("需要写入字节数：%u\r\n"), kRollnumRecordSize));
  log.AppendTimestamp();
  log.Append(0, StrFormat(texts.Tr("滚码=0x%08X, RF同步码4B=0x%08X, RF同步码3B=0x%06X\r\n"), record->rollnum,
                          record->sync4, record->sync3));
  outcome.ok = WriteJournaled(copy, address, kRollnumRecordSize, kStepRecord);
  if (!outcome.ok) return outcome;
  rollnum.AdvanceRollnum(*record);
  outcome.stamped = *record;
  return outcome;
}

}  // namespace quillon
