#include "operations/device_operations.h"

#include "operations/erase_range.h"
#include "operations/field_reading.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

std::optional<DeviceOperations::Range> DeviceOperations::ReadRange(std::size_t tailCount) {
  const FieldErrorSink sink{seams_.log, seams_.device.prompter, tailCount};
  // The texts are read once and parsed as ReadStartAddress and ReadLength parse them.
  const std::string startText = seams_.range.StartAddressText();
  const auto start = ReadNumberField(ParseUnsigned32(startText, 16), kFieldStartAddress, startText, 16, sink);
  if (!start) return std::nullopt;
  const std::string lengthText = seams_.range.LengthText();
  const int radix = seams_.range.LengthIsHex() ? 16 : 10;
  const auto count = ReadNumberField(ParseUnsigned32(lengthText, radix), kFieldLength, lengthText, radix, sink);
  if (!count) return std::nullopt;
  // A range that runs past the last 32-bit address would wrap to address 0 on the wire and program the bottom of
  // the chip with bytes meant for the top.
  if (*count != 0 && std::uint64_t{*start} + *count > 0x100000000ULL) {
    const TextCatalog& texts = seams_.log.Texts();
    const std::string warning =
        StrFormat(texts.Tr("警告！ “%s” + “%s”超出 32 位地址：%s + %s"), texts.Tr(kFieldStartAddress),
                  texts.Tr(kFieldLength), startText.c_str(), lengthText.c_str());
    seams_.log.Append(tailCount, warning + "\r\n");
    seams_.device.prompter.ShowMessage(warning);
    return std::nullopt;
  }
  return Range{*start, *count};
}

bool DeviceOperations::ReadSkipWindow(std::size_t tailCount, std::optional<AddressWindow>& window) {
  window.reset();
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
  lastAnswer_ = answered ? std::optional<std::uint32_t>(result) : std::nullopt;
  // A command the box carried out but answered with result 0 has failed (a blank check of a used chip).
  lastOk_ = answered && result != 0;
  AddStep(command.label, lastOk_);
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
  const bool recorded = FinishJournal(outer, true);
  lastOk_ = lastOk;
  return erased && recorded;
}

bool DeviceOperations::EraseBlocksOfFields() {
  OperationLog& log = seams_.log;
  Prompter& prompter = seams_.device.prompter;
  log.AppendTimestamp();
  lastErased_.reset();
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool erased = false;
  if (seams_.fields.EraseAllChecked()) {
    erased = EraseAll(seams_.device, first, last);
  } else {
    const std::string text = seams_.fields.EraseRangeText();
    const EraseRange range = ParseEraseRange(text);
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
  AddStep(kStepErase, erased);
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
