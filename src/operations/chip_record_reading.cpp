/*
 * Traces a chip by taking the record address from the CP configuration, reading the record's bytes
 * there and sorting them into blank, record or unread. ReadChipRecord only finds the address and
 * hands it to ReadChipRecordAt. That method logs a working text first, and each of its ways out
 * replaces this text with a result line.
 */
#include <algorithm>
#include <filesystem>

#include "cpconfig/cp_config.h"
#include "cpconfig/cp_config_files.h"
#include "operations/chip_capacity.h"
#include "operations/chip_record_read.h"
#include "operations/device_operations.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// "读取滚码 ... " (9 characters in Chinese) is replaced by its result line, which names the record.
constexpr const char* kRecordWorkingText = QUILLON_TEXT("读取滚码 ... ");

}  // namespace

bool RecordAreaIsBlank(const RollnumRecordBytes& bytes) {
  const auto all = [&bytes](std::uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t cell) { return cell == value; });
  };
  // Each value is tested over the whole area, so a mix is not blank: fifteen cells of 0xFF and one
  // of 0x00 are decoded as a record.
  return all(0x00) || all(0xFF);
}

ChipRecordRead DeviceOperations::ReadChipRecord() {
  // Read from the files each time, into a configuration of its own: the rolling-code engine's state (its next code,
  // an unsaved code) is the burn's and stays as it is; a chip traced needs only where the record lies.
  CpConfig config;
  ParseCpConfig(config, seams_.rollnum.CpDirectory(),
                CpSeams{seams_.device.console, seams_.log, seams_.device.prompter, seams_.codePage});
  // The address is used only when this flag is set; a read at an address that was never configured
  // could return other bytes that pass for a record.
  if (config.cpFile2Ok) return ReadChipRecordAt(config.values.otpAddress);
  seams_.log.AppendTimestamp();
  const std::string warning = seams_.log.Texts().Tr("警告！ 滚码配置文件无法读取，不知滚码记录地址：") +
                              Utf8FromPath(seams_.rollnum.CpDirectory());
  seams_.log.Append(0, warning + "\r\n");
  seams_.device.prompter.ShowMessage(warning);
  return ChipRecordRead{ChipRecordOutcome::NoAddress, 0, {}};
}

ChipRecordRead DeviceOperations::ReadChipRecordAt(std::uint16_t address) {
  OperationLog& log = seams_.log;
  const TextCatalog& texts = log.Texts();
  // Counted in characters of the translated text, because that is what Append replaces: the
  // Chinese text has 9 characters but 17 bytes in UTF-8.
  const std::size_t workingTextLength = Utf8Length(texts.Tr(kRecordWorkingText));
  ChipRecordRead result;
  result.address = address;
  log.AppendTimestamp();
  log.Append(0, texts.Tr(kRecordWorkingText));
  const ChipRead read = ReadChip(seams_.device, result.address, kRollnumRecordSize);
  // The size is checked as well as the outcome, because the copy below fills a fixed array and
  // must neither overrun it nor leave part of it zero. On this way out the result keeps its
  // initial outcome, Unread.
  if (read.outcome != ChipReadOutcome::Complete || read.bytes.size() != kRollnumRecordSize) {
    log.Append(workingTextLength,
               StrFormat(texts.Tr("滚码记录（地址 %04X）：实际读取字节数：%u，%s\r\n"), result.address,
                         static_cast<unsigned>(read.bytes.size()),
                         texts.Tr(read.outcome == ChipReadOutcome::Denied ? QUILLON_TEXT("芯片拒绝读出！")
                                                                          : QUILLON_TEXT("失败！"))));
    NoteRangeBeyondChip(QUILLON_TEXT("滚码记录"), result.address, kRollnumRecordSize);
    return result;
  }
  RollnumRecordBytes bytes{};
  std::copy(read.bytes.begin(), read.bytes.end(), bytes.begin());
  if (RecordAreaIsBlank(bytes)) {
    result.outcome = ChipRecordOutcome::Blank;
    log.Append(workingTextLength,
               StrFormat(texts.Tr("滚码记录（地址 %04X）：空白，芯片没有滚码。\r\n"), result.address));
    return result;
  }
  result.outcome = ChipRecordOutcome::Record;
  result.record = RollnumRecord::FromBytes(bytes);
  log.Append(workingTextLength,
             StrFormat(texts.Tr("滚码记录（地址 %04X）：滚码=0x%08X, RF同步码4B=0x%08X, RF同步码3B=0x%06X\r\n"),
                       result.address, result.record.rollnum, result.record.sync4, result.record.sync3));
  return result;
}

}  // namespace quillon
