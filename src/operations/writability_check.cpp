#include "operations/writability_check.h"

#include <string>

#include "device/block_transfer.h"
#include "operations/chip_capacity.h"
#include "operations/chip_type.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

std::uint8_t Programmed(CellKind kind, std::uint8_t old, std::uint8_t written) {
  return kind == CellKind::Otp ? static_cast<std::uint8_t>(old | written) : static_cast<std::uint8_t>(old & written);
}

const char* ContentText(ChipContent content) {
  switch (content) {
    case ChipContent::Blank:
      return QUILLON_TEXT("芯片空白");
    case ChipContent::SameImage:
      return QUILLON_TEXT("芯片已有此映像");
    case ChipContent::Other:
      return QUILLON_TEXT("芯片已有其他内容");
  }
  return "";
}

const char* ConflictText(CellKind kind) {
  return kind == CellKind::Otp ? QUILLON_TEXT("OTP 单元已为 1 而映像要 0")
                               : QUILLON_TEXT("Flash 单元为 0 而映像要 1，须先擦除");
}

void Refuse(DeviceSeams& device, OperationLog& log, const std::string& warning) {
  log.Append(0, warning + "\r\n");
  device.prompter.ShowMessage(warning);
}

// A chip that refuses read-out cannot be checked: burnt only when forced or when the operator says so.
BurnGate LockedChip(DeviceSeams& device, OperationLog& log, UncheckedBurn unchecked) {
  const TextCatalog& texts = log.Texts();
  const std::string locked = texts.Tr("警告！ 芯片拒绝读出（已加密），无法检查能否写入");
  bool burn = unchecked == UncheckedBurn::Force;
  if (unchecked == UncheckedBurn::Ask) {
    burn = device.prompter.AskOkCancelWarning(locked + texts.Tr("。\n仍要不经检查烧写吗？"));
  }
  if (!burn) {
    Refuse(device, log, locked + texts.Tr("，不烧写。"));
    return BurnGate::Refused;
  }
  log.Append(0, locked + texts.Tr("，不经检查烧写。\r\n"));
  return BurnGate::Proceed;
}

constexpr const char* kRecordWhat = QUILLON_TEXT("滚码记录");

// The range or the record area that does not lie inside the selected model's memory, as a warning.
std::optional<std::string> BeyondSelectedModel(const WritabilityRequest& request, const TextCatalog& texts) {
  if (auto beyond = RangeBeyondChip(request.model, kBurnRangeWhat, request.start, request.count, texts)) return beyond;
  if (!request.recordAddress) return std::nullopt;
  return RangeBeyondChip(request.model, kRecordWhat, *request.recordAddress,
                         static_cast<std::uint32_t>(request.record.size()), texts);
}

// A range the box refused to read from a chip that is not locked, when the model's size is unknown.
std::string PastTheChipsEnd(const char* what, std::uint32_t start, std::uint64_t count, const TextCatalog& texts) {
  return StrFormat(texts.Tr("警告！ 范围超出芯片容量：芯片可读出（未加密），编程器却拒绝读出%s %08X - "
                            "%08X，范围超出芯片末尾（未选芯片型号，"
                            "容量未知），不烧写。"),
                   texts.Tr(what), start, static_cast<std::uint32_t>(start + count - 1));
}

}  // namespace

CellKind CellKindOfChipType(std::uint8_t chipType) {
  const ChipModelSpec* model = ChipModelOfChipType(chipType);
  return model == nullptr ? CellKind::Otp : model->kind;
}

WritabilityVerdict JudgeWritability(CellKind kind, const BurnWrites& writes, const CellSpan& chipRange,
                                    const std::optional<CellSpan>& chipRecord) {
  const std::uint8_t blank = BlankCell(kind);
  WritabilityVerdict verdict;
  bool allBlank = true;
  bool imageCells = false;
  bool imageSame = true;
  // One cell as the burn leaves it: the image transfer first, then the record transfer over it.
  const auto judge = [&](std::uint32_t address, std::uint8_t chip) {
    std::uint8_t cell = chip;
    std::uint8_t wanted = chip;
    if (writes.image.Holds(address)) {
      wanted = writes.image.At(address);
      cell = Programmed(kind, cell, wanted);
    }
    if (writes.record && writes.record->Holds(address)) {
      wanted = writes.record->At(address);
      cell = Programmed(kind, cell, wanted);
      if (chip != blank) verdict.recordAreaBlank = false;
    } else {
      imageCells = true;
      if (chip != wanted) imageSame = false;
    }
    if (chip != blank) allBlank = false;
    if (cell != wanted) {
      if (verdict.conflicts == 0 || address < verdict.firstConflict) verdict.firstConflict = address;
      ++verdict.conflicts;
    }
  };
  for (std::size_t i = 0; i < chipRange.bytes.size(); ++i) {
    judge(static_cast<std::uint32_t>(chipRange.start + i), chipRange.bytes[i]);
  }
  if (writes.record && chipRecord) {
    for (std::size_t i = 0; i < chipRecord->bytes.size(); ++i) {
      const auto address = static_cast<std::uint32_t>(chipRecord->start + i);
      if (!chipRange.Holds(address)) judge(address, chipRecord->bytes[i]);
    }
  }
  if (allBlank) {
    verdict.content = ChipContent::Blank;
  } else if (imageCells && imageSame) {
    verdict.content = ChipContent::SameImage;
  } else {
    verdict.content = ChipContent::Other;
  }
  return verdict;
}

BurnGate CheckWritability(DeviceSeams& device, OperationLog& log, const WritabilityRequest& request,
                          bool* recordAreaBlank) {
  if (recordAreaBlank != nullptr) *recordAreaBlank = true;
  if (request.count == 0) return BurnGate::Proceed;
  const TextCatalog& texts = log.Texts();
  if (const std::optional<std::string> beyond = BeyondSelectedModel(request, texts)) {
    Refuse(device, log, BurnRefusedBeyondChip(*beyond, texts));
    return BurnGate::Refused;
  }
  // The check's reads are part of the burn's preparation; the progress bar belongs to the transfers.
  const ChipRead range = ReadChipQuietly(device, request.start, request.count);
  std::optional<ChipRead> record;
  const std::uint64_t rangeEnd = std::uint64_t{request.start} + request.count;
  const bool recordInside = request.recordAddress && *request.recordAddress >= request.start &&
                            std::uint64_t{*request.recordAddress} + request.record.size() <= rangeEnd;
  if (request.recordAddress && !recordInside && range.outcome == ChipReadOutcome::Complete) {
    record = ReadChipQuietly(device, *request.recordAddress, static_cast<std::uint32_t>(request.record.size()));
  }
  ChipReadOutcome worst = record && record->outcome != ChipReadOutcome::Complete ? record->outcome : range.outcome;
  if (worst == ChipReadOutcome::Denied && request.model == nullptr) {
    // With the size known, the range lies inside the memory and a refused read is the lock's. With it unknown, a
    // chip whose range (or first byte) reads is not locked: the box refused what lies past the chip's end.
    const bool rangeRead = range.outcome == ChipReadOutcome::Complete;
    const ChipReadOutcome firstByte = rangeRead ? ChipReadOutcome::Complete : ReadChipQuietly(device, 0, 1).outcome;
    if (firstByte == ChipReadOutcome::Complete) {
      Refuse(device, log,
             rangeRead ? PastTheChipsEnd(kRecordWhat, *request.recordAddress, request.record.size(), texts)
                       : PastTheChipsEnd(kBurnRangeWhat, request.start, request.count, texts));
      return BurnGate::Refused;
    }
    worst = firstByte;
  }
  if (worst == ChipReadOutcome::Denied) return LockedChip(device, log, request.unchecked);
  if (worst == ChipReadOutcome::Failed) {
    Refuse(device, log, texts.Tr("警告！ 读取芯片失败，无法检查能否写入，不烧写。"));
    return BurnGate::Refused;
  }

  // What WriteBlock sends: the copy's bytes, 0x00 beyond its size.
  std::vector<std::uint8_t> sent(request.count);
  for (std::uint32_t i = 0; i < request.count; ++i) {
    const std::uint64_t position = std::uint64_t{request.start} + i;
    if (position < request.copy.Size()) sent[i] = request.copy.Data()[position];
  }
  BurnWrites writes{CellSpan{request.start, sent}, std::nullopt};
  if (request.recordAddress) writes.record = CellSpan{*request.recordAddress, request.record};
  std::optional<CellSpan> chipRecord;
  if (record) chipRecord = CellSpan{*request.recordAddress, record->bytes};
  const WritabilityVerdict verdict =
      JudgeWritability(request.kind, writes, CellSpan{request.start, range.bytes}, chipRecord);
  if (recordAreaBlank != nullptr) *recordAreaBlank = verdict.recordAreaBlank;

  // A chip that holds the image and, when stamping, a record already was burnt: burning it again could only spoil
  // its record (an OTP record would become the OR of two codes).
  if (verdict.content == ChipContent::SameImage && (!request.recordAddress || !verdict.recordAreaBlank)) {
    log.Append(0, texts.Tr("芯片已有此映像，不再烧写。\r\n"));
    return BurnGate::Skipped;
  }
  if (verdict.conflicts == 0) return BurnGate::Proceed;
  Refuse(device, log,
         StrFormat(texts.Tr("警告！ 芯片不能写成此映像：自 %08X 起共 %u 个单元写不成（%s）；%s，不烧写。"),
                   verdict.firstConflict, verdict.conflicts, texts.Tr(ConflictText(request.kind)),
                   texts.Tr(ContentText(verdict.content))));
  return BurnGate::Refused;
}

}  // namespace quillon
