#include "hash/md5_hasher.h"
#include "operations/chip_capacity.h"
#include "operations/device_operations.h"
#include "operations/range_digest.h"
#include "operations/range_field_reading.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

// A working text, "读取 ... " or "校验 ... ", is replaced by its result line: its length in the operator's
// language (7 characters in Chinese). "滚码校验 ... " ends with "校验 ... ", whose result "校验成功！" reads on after
// "滚码"; the English texts keep that shape.
constexpr const char* kReadWorkingText = QUILLON_TEXT("读取 ... ");
constexpr const char* kVerifyWorkingText = QUILLON_TEXT("校验 ... ");

std::size_t WorkingTextLength(const TextCatalog& texts, const char* workingText) {
  return Utf8Length(texts.Tr(workingText));
}

}  // namespace

bool DeviceOperations::ReadBack() {
  OperationLog& log = seams_.log;
  log.AppendTimestamp();
  const std::optional<FieldRange> range = ReadRangeFields(seams_.range, FieldErrorSink{log, seams_.device.prompter, 0});
  if (!range) return false;
  const TextCatalog& texts = log.Texts();
  const std::size_t kWorkingTextLength = WorkingTextLength(texts, kReadWorkingText);
  log.Append(0, texts.Tr(kReadWorkingText));
  bool complete = false;
  const std::uint32_t received = ReadBlock(seams_.device, seams_.image, range->start, range->count, &complete);
  log.Append(kWorkingTextLength, StrFormat(texts.Tr("实际读取字节数：%u\r\n"), received));
  const bool read = complete && received == range->count;
  if (!read) NoteRangeBeyondChip(QUILLON_TEXT("读取范围"), range->start, range->count);
  seams_.grid.RefreshCells(range->start, range->count);
  // The digest covers the whole used part of the image, not only the range read.
  Md5Hasher hasher(seams_.codePage);
  const std::string digest = hasher.HashBuffer(seams_.image.Data(), seams_.image.UsedSize());
  log.AppendTimestamp();
  log.Append(0, StrFormat("md5(buffer) = %s\r\n", digest.c_str()));
  return read;
}

void DeviceOperations::NoteRangeBeyondChip(const char* what, std::uint32_t start, std::uint32_t count) {
  const TextCatalog& texts = seams_.log.Texts();
  const auto beyond = RangeBeyondChip(SizedModel(chipType_, seams_.fields.ChipTypeEntry()), what, start, count, texts);
  if (!beyond) return;
  seams_.log.AppendTimestamp();
  seams_.log.Append(0, texts.Tr("警告！ ") + *beyond + texts.Tr("。\r\n"));
}

bool DeviceOperations::VerifyChip() {
  const bool outer = BeginJournal("verify");
  Verify(seams_.rollnum.RollnumEnabled());
  return FinishJournal(outer, lastOk_);
}

bool DeviceOperations::VerifyRange(std::uint32_t start, std::uint32_t count,
                                   const std::optional<AddressWindow>& window) {
  if (window) return VerifyBlockExcept(seams_.device, seams_.image, start, count, *window);
  return VerifyBlock(seams_.device, seams_.image, start, count);
}

bool DeviceOperations::Verify(bool verifyRecord) {
  OperationLog& log = seams_.log;
  log.AppendTimestamp();
  const TextCatalog& texts = log.Texts();
  const std::size_t kWorkingTextLength = WorkingTextLength(texts, kVerifyWorkingText);
  log.Append(0, texts.Tr(kVerifyWorkingText));
  // A field that is not a number replaces the working text with its warning.
  const std::optional<FieldRange> range =
      ReadRangeFields(seams_.range, FieldErrorSink{log, seams_.device.prompter, kWorkingTextLength});
  std::optional<AddressWindow> window;
  if (!range || !ReadSkipWindow(kWorkingTextLength, window)) {
    lastOk_ = false;
    return false;
  }
  journal_.NoteImageRange(range->start, range->count,
                          RangeDigest(seams_.image, range->start, range->count, seams_.codePage));
  lastOk_ = VerifyRange(range->start, range->count, window);
  journal_.AddStep(kStepVerify, lastOk_);
  log.Append(kWorkingTextLength, texts.Tr(lastOk_ ? QUILLON_TEXT("校验成功！\r\n") : QUILLON_TEXT("校验失败！\r\n")));
  if (!lastOk_) NoteRangeBeyondChip(QUILLON_TEXT("校验范围"), range->start, range->count);
  if (!lastOk_ || !verifyRecord) return lastOk_;

  // After a burn with rolling code the image holds the record just burnt (AdvanceRollnum stored it there). The
  // record is compared byte for byte whatever the skip window says: the default window 1FF0-1FFF is where records
  // usually sit, and a record check that compares nothing must not pass.
  log.AppendTimestamp();
  log.Append(0, texts.Tr("滚码校验 ... "));
  RollnumRecordBytes expected{};
  for (std::uint32_t i = 0; i < kRollnumRecordSize; ++i) {
    expected[i] = seams_.image.ByteAt(seams_.rollnum.OtpAddress() + i);
  }
  journal_.NoteCode(RollnumRecord::FromBytes(expected));
  lastOk_ = VerifyRange(seams_.rollnum.OtpAddress(), kRollnumRecordSize, std::nullopt);
  journal_.AddStep(kStepRecordVerify, lastOk_);
  log.Append(kWorkingTextLength, texts.Tr(lastOk_ ? QUILLON_TEXT("校验成功！\r\n") : QUILLON_TEXT("校验失败！\r\n")));
  if (!lastOk_) NoteRangeBeyondChip(QUILLON_TEXT("滚码记录"), seams_.rollnum.OtpAddress(), kRollnumRecordSize);
  return lastOk_;
}

}  // namespace quillon
