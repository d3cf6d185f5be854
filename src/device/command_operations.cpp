#include "device/command_operations.h"

#include <algorithm>
#include <array>

#include "device/hid_report.h"
#include "device/programmer_connection.h"

namespace quillon {

namespace {

// Builds and runs a request of `header` and `data`; a request that cannot be built is never sent.
bool RunRequest(DeviceContext& context, HidReport& report, std::span<const std::uint8_t> header,
                std::span<const std::uint8_t> data, std::uint32_t* result) {
  if (!BuildReport(report, header, data)) {
    context.console.Print("Command error.\n");
    return false;
  }
  return ExecuteCommand(context, report, result);
}

bool RunBare(DeviceContext& context, HidReport& report, ReportCategory category, std::uint8_t command,
             std::uint32_t* result) {
  const std::array<std::uint8_t, 2> header{static_cast<std::uint8_t>(category), command};
  return RunRequest(context, report, header, {}, result);
}

bool RunResultByte(DeviceContext& context, MemCommand command, std::uint32_t& result) {
  HidReport report;
  return RunBare(context, report, ReportCategory::Mem, static_cast<std::uint8_t>(command), &result);
}

// The first and last block of an erase answer, written over the caller's values only when the erase succeeded.
bool GiveBackBlocks(bool ok, const HidReport& answer, std::uint32_t& first, std::uint32_t& last) {
  if (ok) {
    first = answer.ReadBigEndian32(5);
    last = answer.ReadBigEndian32(9);
  }
  return ok;
}

}  // namespace

bool EnterOtpSpiMode(DeviceContext& context, std::uint32_t& result) {
  return RunResultByte(context, MemCommand::EnterOtpSpiMode, result);
}
bool ExitOtpSpiMode(DeviceContext& context, std::uint32_t& result) {
  return RunResultByte(context, MemCommand::ExitOtpSpiMode, result);
}
bool Lock(DeviceContext& context, std::uint32_t& result) { return RunResultByte(context, MemCommand::Lock, result); }
bool BlankCheck(DeviceContext& context, std::uint32_t& result) {
  return RunResultByte(context, MemCommand::BlankCheck, result);
}
bool OtpSpiReset(DeviceContext& context, std::uint32_t& result) {
  return RunResultByte(context, MemCommand::OtpSpiReset, result);
}
bool BistBlankTest(DeviceContext& context, std::uint32_t& result) {
  return RunResultByte(context, MemCommand::BistBlankTest, result);
}
bool BistWordBitLineTest(DeviceContext& context, std::uint32_t& result) {
  return RunResultByte(context, MemCommand::BistWordBitLineTest, result);
}
bool BistPreProgramTest(DeviceContext& context, std::uint32_t& result) {
  return RunResultByte(context, MemCommand::BistPreProgramTest, result);
}

bool EraseBlocks(DeviceContext& context, std::uint32_t& first, std::uint32_t& last) {
  std::array<std::uint8_t, 10> header{static_cast<std::uint8_t>(ReportCategory::Mem),
                                      static_cast<std::uint8_t>(MemCommand::EraseBlocks)};
  PutBigEndian32(header.data() + 2, first);
  PutBigEndian32(header.data() + 6, last);
  HidReport report;
  const bool ok = RunRequest(context, report, header, {}, nullptr);
  return GiveBackBlocks(ok, report, first, last);
}

bool EraseAll(DeviceContext& context, std::uint32_t& first, std::uint32_t& last) {
  HidReport report;
  const bool ok =
      RunBare(context, report, ReportCategory::Mem, static_cast<std::uint8_t>(MemCommand::EraseAll), nullptr);
  return GiveBackBlocks(ok, report, first, last);
}

bool SetChipType(DeviceContext& context, std::uint8_t chipType) {
  const std::array<std::uint8_t, 2> header{static_cast<std::uint8_t>(ReportCategory::Cmd),
                                           static_cast<std::uint8_t>(CmdCommand::SetChipType)};
  const std::array<std::uint8_t, 1> data{chipType};
  HidReport report;
  return RunRequest(context, report, header, data, nullptr);
}

bool DetectChip(DeviceContext& context, std::uint32_t& modelCode) {
  HidReport report;
  return RunBare(context, report, ReportCategory::Cmd, static_cast<std::uint8_t>(CmdCommand::DetectChip),
                 &modelCode);
}

bool GetChipId(DeviceContext& context, std::uint16_t& chipId) {
  HidReport report;
  std::uint32_t result = 0;
  const bool ok =
      RunBare(context, report, ReportCategory::Cmd, static_cast<std::uint8_t>(CmdCommand::GetChipId), &result);
  chipId = static_cast<std::uint16_t>(result);
  return ok;
}

bool GetFirmwareVersion(DeviceContext& context, std::string& text) {
  HidReport report;
  if (!RunBare(context, report, ReportCategory::Cmd, static_cast<std::uint8_t>(CmdCommand::GetFirmwareVersion),
               nullptr)) {
    return false;
  }
  // The length counts from offset 1, so a genuine answer has 4 to 64; anything else would read outside the text.
  const std::uint8_t length = report.Length();
  if (length < 4 || length > kReportBodySize) {
    context.console.Print("Invalid firmware version answer.\n");
    return false;
  }
  const auto begin = report.bytes.begin() + static_cast<std::ptrdiff_t>(kOffsetPayload);
  const auto end = begin + (length - 4);
  text.assign(begin, std::find(begin, end, std::uint8_t{0}));
  return true;
}

}  // namespace quillon
