/*
 * Builds request frames, sends them, and receives and checks the answers in one shared buffer. A
 * Build function fills the buffer, SendReport dumps and writes it, and ReceiveReport remembers its
 * category and command before overwriting it with the answer. That order matters: the request
 * still in the buffer is what the answer is compared with. ReportResult then reads the number out
 * of an answer, choosing its place by category and command.
 */
#include "device/hid_report.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text_format.h"

namespace quillon {

namespace {

// The category of an answer is whatever byte the box sent, so an unknown one gets an empty tag and
// the dump goes on.
const char* CategoryTag(std::uint8_t category) {
  switch (category) {
    case 1:
      return "KV__MEM";
    case 2:
      return "KV__CMD";
    case 3:
      return "KV__ERR";
    case 4:
      return "KV__DBG";
    default:
      return "";
  }
}

// The tag of the send-failure line names the two memory transfers only.
const char* SendTag(const HidReport& report) {
  if (report.Is(ReportCategory::Mem, static_cast<std::uint8_t>(MemCommand::MemRead))) return "KV__MEM__READ";
  if (report.Is(ReportCategory::Mem, static_cast<std::uint8_t>(MemCommand::MemWrite))) return "KV__MEM__WRITE";
  return "";
}

}  // namespace

std::uint32_t HidReport::ReadBigEndian32(std::size_t offset) const {
  // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a first byte of
  // 0x80 or more would run into the sign bit. Bytes 00 00 40 00 give 0x4000. The offset is not
  // checked here.
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

bool HidReport::Is(ReportCategory category, std::uint8_t command) const {
  return Category() == static_cast<std::uint8_t>(category) && Command() == command;
}

void PutBigEndian32(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

bool BuildReport(HidReport& report, std::span<const std::uint8_t> header, std::span<const std::uint8_t> data) {
  // Zeroed before the size check, so a refused request leaves length 0 instead of that of an
  // earlier one. Bytes behind the new header and data are not cleared.
  report.bytes[kOffsetLength] = 0;
  report.bytes[kOffsetFlags] = 0;
  const std::size_t total = header.size() + data.size();
  // The upper limit is what fits from offset 3 to the end of the buffer: 3 + 62 = 65.
  if (header.empty() || total == 0 || total > kMaxHeaderAndData) return false;
  std::copy(header.begin(), header.end(), report.bytes.begin() + kOffsetCategory);
  std::copy(data.begin(), data.end(),
            report.bytes.begin() + static_cast<std::ptrdiff_t>(kOffsetCategory + header.size()));
  // The 2 stands for the length and flags bytes themselves. A full memory write has 10 header and
  // 52 data bytes, so its length is 64.
  report.bytes[kOffsetLength] = static_cast<std::uint8_t>(total + 2);
  return true;
}

namespace {
// Category, command, address and count: the 10-byte header of both memory requests.
std::array<std::uint8_t, 10> MemHeader(MemCommand command, std::uint32_t address, std::uint32_t count) {
  std::array<std::uint8_t, 10> header{static_cast<std::uint8_t>(ReportCategory::Mem),
                                      static_cast<std::uint8_t>(command)};
  PutBigEndian32(header.data() + 2, address);
  PutBigEndian32(header.data() + 6, count);
  return header;
}
}  // namespace

bool BuildMemReadRequest(HidReport& report, std::uint32_t address, std::uint32_t count) {
  const auto header = MemHeader(MemCommand::MemRead, address, count);
  return BuildReport(report, header, {});
}

bool BuildMemWriteRequest(HidReport& report, std::uint32_t address, std::span<const std::uint8_t> data) {
  // Checked before the size is narrowed to the 32-bit count field. A refusal leaves the same zero
  // length and flags as one by BuildReport.
  if (data.size() > kMaxChunk) {
    report.bytes[kOffsetLength] = 0;
    report.bytes[kOffsetFlags] = 0;
    return false;
  }
  const auto header = MemHeader(MemCommand::MemWrite, address, static_cast<std::uint32_t>(data.size()));
  return BuildReport(report, header, data);
}

void DumpReport(Console& console, const HidReport& report, Direction direction) {
  std::string text = direction == Direction::HostToDevice ? "H2D: " : "D2H: ";
  text += CategoryTag(report.Category());
  text += "\r\n";
  // Offsets 5 and 9 are printed as 32-bit numbers for every command, even where the payload is
  // shorter or is text.
  text += StrFormat("%02X | %02X | %02X | %02X | %08X | %08X | ", report.Length(), report.Flags(), report.Category(),
                    report.Command(), report.ReadBigEndian32(5), report.ReadBigEndian32(9));
  // An answer's length byte is not trusted to stay inside the buffer: at most the bytes up to offset 64 are shown.
  if (report.Length() > 12) {
    // Length 64 shows 52 bytes. Length 255 would ask for 243 and is cut to 65 - 13 = 52. The test
    // above keeps the unsigned subtraction from wrapping for lengths below 12.
    const std::size_t shown = std::min<std::size_t>(report.Length() - 12u, kReportSize - kOffsetData);
    for (std::size_t i = 0; i < shown; ++i) text += StrFormat("%02X", report.bytes[kOffsetData + i]);
  }
  text += "\r\n";
  console.Print(text);
}

bool SendReport(HidTransport& transport, Console& console, const HidReport& report) {
  // Dumped before the write, so the trace also holds a request that could not be sent.
  DumpReport(console, report, Direction::HostToDevice);
  transport.SetNonBlocking(true);
  // Some platforms pad the report and give back more than 65; fewer means the report did not go out whole.
  const int written = transport.Write(report.bytes.data(), kReportSize);
  // The size is cast to int so that an error return of -1 counts as too few. Compared as unsigned,
  // -1 would be a huge number and pass for success.
  if (written < static_cast<int>(kReportSize)) {
    ConsolePrintf(console, "Unable to send command: %s\n", SendTag(report));
    ConsolePrintf(console, "Error: %s\n", transport.LastError().c_str());
    return false;
  }
  return true;
}

ExchangeStatus ReceiveReport(HidTransport& transport, Console& console, HidReport& report) {
  // Taken now because the buffer is cleared and reused for the answer below.
  const std::uint8_t expectedCategory = report.Category();
  const std::uint8_t expectedCommand = report.Command();
  transport.SetNonBlocking(false);
  console.Print("Receiving Report ...\n");
  // Cleared first: a short answer must not leave the request's category and command behind to pass as an echo.
  std::fill(report.bytes.begin() + 1, report.bytes.end(), std::uint8_t{0});
  // Read to offset 1 because the transport returns no report ID; this keeps every field at the
  // same offset in requests and answers.
  const int received = transport.ReadTimeout(report.bytes.data() + 1, kReportBodySize, kAnswerTimeoutMs);
  // A time-out (0) and a transport error (-1) end the same way here.
  if (received <= 0) {
    console.Print("Timeout!\n");
    return ExchangeStatus::NoAnswer;
  }
  console.Print("Received data: ");
  DumpReport(console, report, Direction::DeviceToHost);
  if (received < static_cast<int>(kReportBodySize)) {
    ConsolePrintf(console, "\nShort report: %d of %u bytes.\n", received, static_cast<unsigned>(kReportBodySize));
    return ExchangeStatus::Failed;
  }
  // The denied flag counts only in an answer that echoes the request. A refusal of some other
  // command is Failed, not Denied.
  if (report.Category() == expectedCategory && report.Command() == expectedCommand) {
    if ((report.Flags() & kFlagDenied) != 0) {
      console.Print("\nDevice denied to execute the command.\n");
      return ExchangeStatus::Denied;
    }
    return ExchangeStatus::Ok;
  }
  console.Print("\nRead error!\n");
  return ExchangeStatus::Failed;
}

std::uint32_t ReportResult(const HidReport& report) {
  const std::uint8_t command = report.Command();
  if (report.Category() == static_cast<std::uint8_t>(ReportCategory::Mem)) {
    // The ranges take in Lock (0x09), BlankCheck (0x0C) and the three Bist tests (0x30 to 0x32).
    // Memory transfers and erases are left out and give 0, as their payload starts with a 32-bit
    // number.
    const bool resultByte = command == 0x01 || command == 0x02 || (command >= 0x05 && command <= 0x0C) ||
                            command == 0x20 || (command >= 0x30 && command <= 0x34) || command == 0x52;
    return resultByte ? report.bytes[kOffsetPayload] : 0;
  }
  if (report.Category() == static_cast<std::uint8_t>(ReportCategory::Cmd)) {
    if (command == 0x01 || command == 0x02) return report.bytes[kOffsetPayload];
    // High byte first: 0x55 and 0x12 give 0x5512.
    if (command == 0x04) return std::uint32_t{report.bytes[5]} * 256 + report.bytes[6];
  }
  return 0;
}

}  // namespace quillon
