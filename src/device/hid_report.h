#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/hid_transport.h"
#include "platform/console.h"

// The report frame of the programmer box. Every exchange is one 65-byte output report from the host, answered by
// one input report (a memory read by several), read into the same buffer:
//
//   offset 0  report ID, always 0; written to the device, never part of what a read returns
//   offset 1  length: 2 + the number of meaningful bytes from offset 3 on (bare command 4, memory request 12 + n)
//   offset 2  flags: 0 in requests; bit 0 in an answer means the box refused (denied) the command
//   offset 3  category (ReportCategory)
//   offset 4  command code within the category
//   offset 5  payload, up to 60 bytes; numbers big-endian
//
// Memory payload (MemRead, MemWrite, data answers): address at 5-8, count at 9-12, then count data bytes (<= 52).
namespace quillon {

inline constexpr std::size_t kReportSize = 65;        // report ID + 64 bytes
inline constexpr std::size_t kReportBodySize = 64;    // what a read returns
inline constexpr std::size_t kMaxHeaderAndData = 62;  // category, command and payload
inline constexpr std::uint32_t kMaxChunk = 52;        // data bytes in one memory report
inline constexpr int kAnswerTimeoutMs = 30000;

inline constexpr std::size_t kOffsetLength = 1;
inline constexpr std::size_t kOffsetFlags = 2;
inline constexpr std::size_t kOffsetCategory = 3;
inline constexpr std::size_t kOffsetCommand = 4;
inline constexpr std::size_t kOffsetPayload = 5;
inline constexpr std::size_t kOffsetAddress = 5;
inline constexpr std::size_t kOffsetCount = 9;
inline constexpr std::size_t kOffsetData = 13;

inline constexpr std::uint8_t kFlagDenied = 0x01;

enum class ReportCategory : std::uint8_t { Mem = 1, Cmd = 2, Err = 3, Dbg = 4 };

// Commands of category Mem.
enum class MemCommand : std::uint8_t {
  EnterOtpSpiMode = 0x01,
  ExitOtpSpiMode = 0x02,
  MemRead = 0x03,
  MemWrite = 0x04,
  Lock = 0x09,
  BlankCheck = 0x0C,
  OtpSpiReset = 0x20,
  BistBlankTest = 0x30,
  BistWordBitLineTest = 0x31,
  BistPreProgramTest = 0x32,
  EraseBlocks = 0x50,
  EraseAll = 0x51,
};

// Commands of category Cmd.
enum class CmdCommand : std::uint8_t {
  SetChipType = 0x01,
  DetectChip = 0x02,
  GetFirmwareVersion = 0x03,
  GetChipId = 0x04,
};

// The outcome of receiving an answer: Ok (expected category and command, not denied), Denied (expected category
// and command, denied flag set), Failed (nothing within the time-out, a read error, another category or command).
// clang-format 14 reads an enum with an attribute as a braced initialiser: the layout is kept by hand.
// clang-format off
enum class [[nodiscard]] ExchangeStatus {
  Ok,
  Denied,    // the box answered with the denied flag
  Failed,    // the answer was not the one asked for (short, another command or category)
  NoAnswer,  // nothing arrived in time, or the device is gone (unplugged)
};
// clang-format on

enum class Direction { HostToDevice, DeviceToHost };

// One report buffer; created all zero, it carries the request and then each answer read into it.
struct HidReport {
  std::array<std::uint8_t, kReportSize> bytes{};

  std::uint8_t Length() const { return bytes[kOffsetLength]; }
  std::uint8_t Flags() const { return bytes[kOffsetFlags]; }
  std::uint8_t Category() const { return bytes[kOffsetCategory]; }
  std::uint8_t Command() const { return bytes[kOffsetCommand]; }
  // Big-endian 32-bit number at `offset` (offset + 4 <= 65).
  std::uint32_t ReadBigEndian32(std::size_t offset) const;
  // Memory payload fields of a request or data answer.
  std::uint32_t Address() const { return ReadBigEndian32(kOffsetAddress); }
  std::uint32_t Count() const { return ReadBigEndian32(kOffsetCount); }
  // True when the report is of this category and command.
  bool Is(ReportCategory category, std::uint8_t command) const;
};

// Writes `value` big-endian into four bytes at `out`.
void PutBigEndian32(std::uint8_t* out, std::uint32_t value);

// Builds a request: header (category, command, fixed payload fields) at offset 3, data right behind it, length
// = header + data + 2, flags 0. False, with length 0 and nothing built, when the header is empty or header and
// data together are 0 or more than 62 bytes.
[[nodiscard]] bool BuildReport(HidReport& report, std::span<const std::uint8_t> header,
                               std::span<const std::uint8_t> data);

// A MemRead request for `count` bytes from `address` (length 12).
[[nodiscard]] bool BuildMemReadRequest(HidReport& report, std::uint32_t address, std::uint32_t count);

// A MemWrite request carrying `data` (0 to 52 bytes) for `address`; the count field is data.size().
// A request with no data (length 12) is the end-of-write marker. False when more than 52 bytes are given.
[[nodiscard]] bool BuildMemWriteRequest(HidReport& report, std::uint32_t address, std::span<const std::uint8_t> data);

// Dumps the report to the console as one text of two lines (direction and category tag; the header fields,
// both 32-bit payload fields and the data bytes behind them).
void DumpReport(Console& console, const HidReport& report, Direction direction);

// Sends all 65 bytes (after dumping them). False when they did not all go out; two console lines then say why.
[[nodiscard]] bool SendReport(HidTransport& transport, Console& console, const HidReport& report);

// Reads one answer into bytes 1-64 of `report` (waiting at most 30 s) and checks it against what the buffer held
// before: the request just sent or, during a memory read, the previous answer. Bytes 1-64 are cleared before the
// read, and an answer shorter than 64 bytes is Failed ("Short report: ..."), so nothing of the request can pass as
// part of an answer. No answer at all (a time-out, a device that is gone) is NoAnswer.
ExchangeStatus ReceiveReport(HidTransport& transport, Console& console, HidReport& report);

// The numeric result of the answer in the buffer: the result byte of the one-command answers, the 16-bit chip id,
// 0 for any other category and command.
std::uint32_t ReportResult(const HidReport& report);

}  // namespace quillon
