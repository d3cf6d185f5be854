#include "device/command_operations.h"
#include "operations/chip_type.h"
#include "operations/device_operations.h"
#include "platform/executable_version.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

// The firmware's 8-bit text in UTF-8; bytes the code page cannot read become '?' rather than garbling the log.
std::string FirmwareTextUtf8(const std::string& bytes, const CodePage& codePage) {
  if (auto converted = codePage.ToUtf8(bytes)) return *converted;
  std::string text;
  for (const char c : bytes) text += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return text;
}

}  // namespace

bool DeviceOperations::SelectChipType() {
  seams_.log.AppendTimestamp();
  const std::string entry = seams_.fields.ChipTypeEntry();
  const std::uint8_t code = ChipTypeOfEntry(entry);
  const ChipModelSpec* model = ChipModelOfEntry(entry);
  const bool readsChipId = model != nullptr && model->readsChipIdOnSelect;
  if (readsChipId) {
    // The model's own range; the box is unchecked without converting the text, so 128 reads as decimal.
    seams_.range.SetLengthIsHex(false);
    seams_.range.SetStartAddressText("0000");
    seams_.range.SetLengthText("128");
  }
  chipType_ = code;
  const bool set = SetChipType(seams_.device, code);
  seams_.log.Append(
      0, StrFormat(seams_.log.Texts().Tr("设定芯片型号: %s%s"), entry.c_str(),
                   seams_.log.Texts().Tr(set ? QUILLON_TEXT(" -- 成功！\r\n") : QUILLON_TEXT(" -- 失败！\r\n"))));
  // A KV5520 is told apart by its chip id: a selection whose id cannot be read has not found the chip.
  if (readsChipId) return ReadChipId() && set;
  return set;
}

bool DeviceOperations::DetectChipType() {
  seams_.log.AppendTimestamp();
  std::uint32_t model = 0;
  const bool answered = DetectChip(seams_.device, model);
  lastDetectedModel_ = answered ? std::optional<std::uint32_t>(model) : std::nullopt;
  if (!answered || model == 0) {
    seams_.log.Append(0, seams_.log.Texts().Tr("检测芯片型号失败！\r\n"));
    return false;
  }
  seams_.log.Append(0, seams_.log.Texts().Tr("检测芯片型号成功！\r\n"));
  const std::string entry(EntryOfModelCode(model));
  seams_.fields.SelectChipTypeEntry(entry);
  const bool selected = SelectChipType();
  if (entry.empty()) {
    // The box named a model this tool does not know: nothing may be burnt as if it were a known one.
    seams_.log.AppendTimestamp();
    seams_.log.Append(0, StrFormat(seams_.log.Texts().Tr("未知芯片型号：0x%02X\r\n"), model));
    return false;
  }
  return selected;
}

bool DeviceOperations::ReadChipId() {
  seams_.log.AppendTimestamp();
  std::uint16_t id = 0;
  if (!GetChipId(seams_.device, id)) {
    seams_.log.Append(0, seams_.log.Texts().Tr("检测 CHIP_ID 失败！\r\n"));
    return false;
  }
  seams_.log.Append(0, StrFormat("CHIP_ID = 0x%04X\r\n", id));
  chipId_ = StrFormat("%04X", id);
  return true;
}

bool DeviceOperations::ShowVersions() {
  seams_.log.AppendTimestamp();
  seams_.log.Append(0,
                    StrFormat(seams_.log.Texts().Tr("上位机软件版本信息：%s\r\n"), OwnExecutableVersionText().c_str()));
  seams_.log.AppendTimestamp();
  std::string firmware;
  firmwareText_.clear();
  if (!GetFirmwareVersion(seams_.device, firmware)) {
    seams_.log.Append(0, seams_.log.Texts().Tr("下位机固件版本信息：获取失败！\r\n"));
    return false;
  }
  firmwareText_ = firmware;
  const std::string text = FirmwareTextUtf8(firmware, seams_.codePage);
  ConsolePrintf(seams_.device.console, "%s\n", text.c_str());
  seams_.log.Append(0, StrFormat(seams_.log.Texts().Tr("下位机固件版本信息：%s\r\n"), text.c_str()));
  return true;
}

}  // namespace quillon
