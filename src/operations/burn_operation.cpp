#include <algorithm>

#include "device/block_transfer.h"
#include "operations/chip_capacity.h"
#include "operations/device_operations.h"
#include "operations/range_digest.h"
#include "operations/writability_check.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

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

void DeviceOperations::SettleSourceCode(bool passed) {
  if (codeSource_ == nullptr || !sourceCode_) return;
  if (passed) {
    codeSource_->MarkPassed(seams_.rollnum, *sourceCode_);
  } else {
    const std::string step = lastVerdict_.starts_with(kVerdictFailedAt)
                                 ? lastVerdict_.substr(std::string_view(kVerdictFailedAt).size())
                                 : std::string(kStepBurn);
    codeSource_->MarkFailed(seams_.rollnum, *sourceCode_, step);
  }
  sourceCode_.reset();
}

CodeClaim DeviceOperations::Claim() const {
  CodeClaim claim;
  claim.box = seams_.device.transport.BoxName();
  claim.chipId = chipId_;
  if (journal_) {
    claim.operation = journal_->operation;
    claim.kind = journal_->kind;
    claim.imageMd5 = journal_->imageMd5;
  }
  return claim;
}

std::optional<RollnumRecord> DeviceOperations::ReserveSourceCode() {
  // The code is used up at the source, and the journal says so, before any byte goes to the chip: a station that
  // dies from here on leaves a skipped code, never one that the next chip receives again.
  sourceCode_ = codeSource_->Reserve(seams_.rollnum, Claim());
  AddStep(kStepReserve, sourceCode_.has_value());
  if (!sourceCode_) {
    lastOk_ = false;
    return std::nullopt;
  }
  if (!JournalReservation(*sourceCode_)) {
    // Nothing was written and the journal cannot tell what becomes of the code: it stays used up (failed).
    lastOk_ = false;
    return std::nullopt;
  }
  return sourceCode_;
}

void DeviceOperations::GiveBackUnsentCode() {
  if (codeSource_ == nullptr || !sourceCode_) return;
  // No byte of the record went out (the image transfer leaves the record area blank): the chip carries no code,
  // and the code goes to the next chip. The journal says so first, as after a failed verify.
  AddStep(kStepGiveBack, true);
  if (!JournalInterim()) {
    MarkLastStepFailed();
    return;
  }
  seams_.log.AppendTimestamp();
  seams_.log.Append(0, StrFormat(seams_.log.Texts().Tr("滚码 %08X 未写入芯片，回撤。\r\n"), sourceCode_->rollnum));
  codeSource_->GiveBack(seams_.rollnum, *sourceCode_, kStepBurn);
  sourceCode_.reset();
}

void DeviceOperations::RefuseBurn(const std::string& warning) {
  seams_.log.Append(0, warning + "\r\n");
  seams_.device.prompter.ShowMessage(warning);
  lastOk_ = false;
}

void DeviceOperations::ReportBrokenWrite(const BlockWrite& write) {
  // The bytes written count only what the box surely committed; what it acknowledged is in the chip all the same.
  if (!write.boxLost && write.acknowledged == 0) return;
  if (write.boxLost) AddStep(kStepProgrammerAnswer, false);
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

bool DeviceOperations::Burn() {
  const bool outer = BeginJournal("burn");
  // Declared first, released last: the journal record is written while the CP directory is still held.
  std::optional<CpDirectoryHold> hold;
  std::optional<RollnumRecord> stamped;
  BurnStampingRecord(hold, stamped);
  const bool ok = FinishJournal(outer, lastOk_);
  SettleSourceCode(ok);
  return ok;
}

bool DeviceOperations::BurnStampingRecord(std::optional<CpDirectoryHold>& hold, std::optional<RollnumRecord>& stamped) {
  OperationLog& log = seams_.log;
  const TextCatalog& texts = log.Texts();
  RollnumEngine& rollnum = seams_.rollnum;
  log.AppendTimestamp();

  const bool stamping = (codeSource_ != nullptr && !sourceFollowsSwitch_) || rollnum.RollnumEnabled();
  if (seams_.image.UsedSize() == 0) {
    RefuseBurn(texts.Tr("警告！ 缓冲区空，不能烧写。"));
    return false;
  }
  std::string reason;
  if (stamping && codeSource_ != nullptr) {
    // The source is shared with other boxes (and, through a database, other stations): it decides under its own
    // lock for each reservation; the CP directory is not held for the whole chip.
    if (!codeSource_->Refresh(rollnum, reason)) {
      RefuseBurn(StrFormat(texts.Tr("警告！ 滚码不能预留，不能烧写：%s"), reason.c_str()));
      return false;
    }
  } else if (stamping) {
    CpHoldResult held = rollnum.HoldCpDirectory();
    if (!held.hold) {
      RefuseBurn(held.refusal);
      return false;
    }
    hold.emplace(std::move(*held.hold));
    // Another station may have used codes since this one last read the file: the file decides, read under the lock.
    rollnum.RefreshRollnum();
  }
  if (const std::optional<std::string> refusal = stamping ? rollnum.RecordRefusal() : std::nullopt) {
    RefuseBurn(*refusal);
    return false;
  }
  if (stamping && (!rollnum.RollnumEnabled() || (codeSource_ == nullptr && !rollnum.CanReserve(reason)))) {
    // Burning went off in the refresh (the configuration is unusable), or the code could not be used up: a chip
    // burnt now would carry no code, or a code the file does not know is taken.
    if (reason.empty()) reason = texts.Tr("滚码烧录已关闭");
    RefuseBurn(StrFormat(texts.Tr("警告！ 滚码不能预留，不能烧写：%s"), reason.c_str()));
    return false;
  }
  const std::optional<Range> range = ReadRange(0);
  if (!range) {
    lastOk_ = false;
    return false;
  }

  ImageBuffer copy = seams_.image.Snapshot();
  const std::uint32_t address = rollnum.OtpAddress();
  const CellKind cells = CellKindOfChipType(chipType_);
  if (stamping) BlankRecordAreaInRange(copy, range->start, range->count, address, cells);
  NoteImageRange(range->start, range->count, RangeDigest(copy, range->start, range->count, seams_.codePage));

  const RollnumRecordBytes expectedRecord = rollnum.RecordBytes();
  const WritabilityRequest check{cells,          uncheckedBurn_,
                                 copy,           range->start,
                                 range->count,   stamping ? std::optional<std::uint32_t>(address) : std::nullopt,
                                 expectedRecord, SizedModel(chipType_, seams_.fields.ChipTypeEntry())};
  bool recordAreaBlank = true;
  if (CheckWritability(seams_.device, log, check, &recordAreaBlank) != BurnGate::Proceed) {
    AddStep(kStepCheck, false);
    lastOk_ = false;
    return false;
  }

  // A shared source may run dry or keep this box waiting while other boxes and stations reserve: its code is
  // reserved before the image goes out, so that a chip is never written without the code it must carry. (The CP
  // directory held above already assures the engine's own code.)
  std::optional<RollnumRecord> record;
  if (stamping && codeSource_ != nullptr) {
    record = ReserveSourceCode();
    if (!record) return false;
    const RollnumRecordBytes reserved = record->Bytes();
    if (!recordAreaBlank && reserved != expectedRecord) {
      // The check judged the record area, which holds programmed cells, against the code the source showed; the
      // code reserved is another one, and must be judged again before anything is written.
      const WritabilityRequest again{cells,        uncheckedBurn_, copy,     range->start,
                                     range->count, address,        reserved, check.model};
      if (CheckWritability(seams_.device, log, again) != BurnGate::Proceed) {
        AddStep(kStepCheck, false);
        GiveBackUnsentCode();
        lastOk_ = false;
        return false;
      }
    }
  }

  log.Append(0, StrFormat(texts.Tr("需要写入字节数：%u\r\n"), range->count));
  const BlockWrite image = WriteBlockReporting(seams_.device, copy, range->start, range->count);
  lastOk_ = image.written == range->count && range->count != 0;
  AddStep(kStepBurn, lastOk_);
  log.AppendTimestamp();
  log.Append(0, StrFormat(texts.Tr("实际写入字节数：%u，%s\r\n"), image.written,
                          texts.Tr(lastOk_ ? QUILLON_TEXT("成功！") : QUILLON_TEXT("失败！"))));
  if (!lastOk_) ReportBrokenWrite(image);
  if (!lastOk_ && sourceCode_) GiveBackUnsentCode();
  if (!stamping || !lastOk_) return false;

  if (!record) {
    // The code is used up on disk before any byte of its record goes out: a station that dies from here on leaves
    // a skipped code, never one that the next chip receives again.
    record = rollnum.ReserveRollnum();
    AddStep(kStepReserve, record.has_value());
    if (!record || !JournalReservation(*record)) {
      lastOk_ = false;
      return false;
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
  const BlockWrite recordWrite = WriteBlockReporting(seams_.device, copy, address, kRollnumRecordSize);
  lastOk_ = recordWrite.written == kRollnumRecordSize;
  AddStep(kStepRecord, lastOk_);
  log.AppendTimestamp();
  log.Append(0, StrFormat(texts.Tr("实际写入字节数：%u，%s\r\n"), recordWrite.written,
                          texts.Tr(lastOk_ ? QUILLON_TEXT("成功！") : QUILLON_TEXT("失败！"))));
  if (!lastOk_) {
    ReportBrokenWrite(recordWrite);
    return false;
  }
  rollnum.AdvanceRollnum(*record);
  stamped = *record;
  return true;
}

}  // namespace quillon
