/*
 * Turns each operation into one request report, has ExecuteCommand run it, and picks the outcome
 * from the same buffer once the answer has replaced the request. The calls narrow downwards:
 * RunResultByte adds a local report to RunBare, RunBare adds a two-byte header to RunRequest, and
 * RunRequest builds and executes. Operations that carry parameters or data call RunRequest
 * directly. Each operation starts with a fresh zeroed HidReport, so nothing passes from one
 * command to the next.
 */
#include "device/command_operations.h"

#include <algorithm>
#include <array>

#include "device/hid_report.h"
#include "device/programmer_connection.h"

namespace quillon {

namespace {

// Builds and runs a request of `header` and `data`; a request that cannot be built is never sent.
bool RunRequest(DeviceSeams& seams, HidReport& report, std::span<const std::uint8_t> header,
                std::span<const std::uint8_t> data, std::uint32_t* result) {
  // `result` is not written on this path. The two-byte headers of RunBare never take it, since
  // BuildReport accepts 1 to 62 bytes.
  if (!BuildReport(report, header, data)) {
    seams.console.Print("Command error.\n");
    return false;
  }
  return ExecuteCommand(seams, report, result);
}

bool RunBare(DeviceSeams& seams, HidReport& report, ReportCategory category, std::uint8_t command,
             std::uint32_t* result) {
  // These two bytes alone give a report of length 4: 2 for the header and 2 for the length and
  // flags bytes.
  const std::array<std::uint8_t, 2> header{static_cast<std::uint8_t>(category), command};
  return RunRequest(seams, report, header, {}, result);
}

// The report is local, so the caller sees only the number. ReportResult lists the Mem commands
// whose byte at offset 5 counts as a result and gives 0 for the rest.
bool RunResultByte(DeviceSeams& seams, MemCommand command, std::uint32_t& result) {
  HidReport report;
  return RunBare(seams, report, ReportCategory::Mem, static_cast<std::uint8_t>(command), &result);
}

// The first and last block of an erase answer, written over the caller's values only when the erase succeeded.
bool GiveBackBlocks(bool ok, const HidReport& answer, std::uint32_t& first, std::uint32_t& last) {
  if (ok) {
    // The echoed range sits where EraseBlocks puts the requested one: header index 2 lands at
    // report offset 5 and index 6 at offset 9, because the header starts at offset 3.
    first = answer.ReadBigEndian32(5);
    last = answer.ReadBigEndian32(9);
  }
  return ok;
}

}  // namespace

bool EnterOtpSpiMode(DeviceSeams& seams, std::uint32_t& result) {
  return RunResultByte(seams, MemCommand::EnterOtpSpiMode, result);
}
bool ExitOtpSpiMode(DeviceSeams& seams, std::uint32_t& result) {
  return RunResultByte(seams, MemCommand::ExitOtpSpiMode, result);
}
bool Lock(DeviceSeams& seams, std::uint32_t& result) { return RunResultByte(seams, MemCommand::Lock, result); }
bool BlankCheck(DeviceSeams& seams, std::uint32_t& result) {
  return RunResultByte(seams, MemCommand::BlankCheck, result);
}
bool OtpSpiReset(DeviceSeams& seams, std::uint32_t& result) {
  return RunResultByte(seams, MemCommand::OtpSpiReset, result);
}
bool BistBlankTest(DeviceSeams& seams, std::uint32_t& result) {
  return RunResultByte(seams, MemCommand::BistBlankTest, result);
}
bool BistWordBitLineTest(DeviceSeams& seams, std::uint32_t& result) {
  return RunResultByte(seams, MemCommand::BistWordBitLineTest, result);
}
bool BistPreProgramTest(DeviceSeams& seams, std::uint32_t& result) {
  return RunResultByte(seams, MemCommand::BistPreProgramTest, result);
}

bool EraseBlocks(DeviceSeams& seams, std::uint32_t& first, std::uint32_t& last) {
  std::array<std::uint8_t, 10> header{static_cast<std::uint8_t>(ReportCategory::Mem),
                                      static_cast<std::uint8_t>(MemCommand::EraseBlocks)};
  // For blocks 1 to 3 the payload is 00 00 00 01 00 00 00 03, and the length byte becomes 12.
  PutBigEndian32(header.data() + 2, first);
  PutBigEndian32(header.data() + 6, last);
  HidReport report;
  // No result is asked for: the answer carries two block numbers, which are read from `report`
  // afterwards.
  const bool ok = RunRequest(seams, report, header, {}, nullptr);
  return GiveBackBlocks(ok, report, first, last);
}

bool EraseAll(DeviceSeams& seams, std::uint32_t& first, std::uint32_t& last) {
  HidReport report;
  const bool ok = RunBare(seams, report, ReportCategory::Mem, static_cast<std::uint8_t>(MemCommand::EraseAll), nullptr);
  return GiveBackBlocks(ok, report, first, last);
}

bool SetChipType(DeviceSeams& seams, std::uint8_t chipType) {
  const std::array<std::uint8_t, 2> header{static_cast<std::uint8_t>(ReportCategory::Cmd),
                                           static_cast<std::uint8_t>(CmdCommand::SetChipType)};
  // Sent as data behind the header, so the code lands at offset 5. Chip type 0x81 gives 02 01 81
  // from offset 3 on, with length 5.
  const std::array<std::uint8_t, 1> data{chipType};
  HidReport report;
  return RunRequest(seams, report, header, data, nullptr);
}

bool DetectChip(DeviceSeams& seams, std::uint32_t& modelCode) {
  HidReport report;
  return RunBare(seams, report, ReportCategory::Cmd, static_cast<std::uint8_t>(CmdCommand::DetectChip), &modelCode);
}

bool GetChipId(DeviceSeams& seams, std::uint16_t& chipId) {
  HidReport report;
  // Starts at 0 because `chipId` is assigned even when the command fails. On success the value is
  // built from two bytes, so the cast to 16 bits loses nothing.
  std::uint32_t result = 0;
  const bool ok =
      RunBare(seams, report, ReportCategory::Cmd, static_cast<std::uint8_t>(CmdCommand::GetChipId), &result);
  chipId = static_cast<std::uint16_t>(result);
  return ok;
}

bool GetFirmwareVersion(DeviceSeams& seams, std::string& text) {
  HidReport report;
  if (!RunBare(seams, report, ReportCategory::Cmd, static_cast<std::uint8_t>(CmdCommand::GetFirmwareVersion),
               nullptr)) {
    return false;
  }
  // The length counts from offset 1, so a genuine answer has 4 to 64; anything else would read outside the text.
  const std::uint8_t length = report.Length();
  if (length < 4 || length > kReportBodySize) {
    seams.console.Print("Invalid firmware version answer.\n");
    return false;
  }
  const auto begin = report.bytes.begin() + static_cast<std::ptrdiff_t>(kOffsetPayload);
  // Length 9 gives 5 text bytes, length 4 an empty text. The largest length, 64, gives 60 bytes
  // and ends exactly at the end of the 65-byte buffer.
  const auto end = begin + (length - 4);
  // Without a zero byte std::find returns `end` and the whole range is taken, so the box need not
  // terminate the text.
  text.assign(begin, std::find(begin, end, std::uint8_t{0}));
  return true;
}

}  // namespace quillon
