#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The report protocol as the emulated programmer box sees it. Kept apart from the host's device layer on
// purpose: the box must answer the wire format, not share the host's idea of it.
//
// A request arrives as 65 bytes, report ID 0 first; an answer leaves as 64 bytes (what a HID read returns,
// without the report ID). Offsets below are those of the answer, so answer offset N is offset N + 1 of the
// host's 65-byte buffer.
namespace quillon::emulator {

inline constexpr std::size_t kRequestSize = 65;
inline constexpr std::size_t kAnswerSize = 64;
inline constexpr std::size_t kMaxDataPerReport = 52;

// Answer offsets (request offsets are one higher because of the report ID).
inline constexpr std::size_t kLengthAt = 0;
inline constexpr std::size_t kFlagsAt = 1;
inline constexpr std::size_t kCategoryAt = 2;
inline constexpr std::size_t kCommandAt = 3;
inline constexpr std::size_t kPayloadAt = 4;      // result byte, first block, chip id, version text
inline constexpr std::size_t kSecondFieldAt = 8;  // count of memory reports, last block of erase answers
inline constexpr std::size_t kDataAt = 12;        // data bytes of memory reports

inline constexpr std::uint8_t kDeniedFlag = 0x01;

// The length byte counts itself, the flags and everything from the category on.
inline constexpr std::uint8_t kBareLength = 4;        // category and command only
inline constexpr std::uint8_t kMemHeaderLength = 12;  // plus address and count

enum class Category : std::uint8_t { Mem = 1, Cmd = 2, Err = 3, Dbg = 4 };

namespace mem {
inline constexpr std::uint8_t kEnterOtpSpiMode = 0x01;
inline constexpr std::uint8_t kExitOtpSpiMode = 0x02;
inline constexpr std::uint8_t kMemRead = 0x03;
inline constexpr std::uint8_t kMemWrite = 0x04;
inline constexpr std::uint8_t kLock = 0x09;
inline constexpr std::uint8_t kBlankCheck = 0x0C;
inline constexpr std::uint8_t kOtpSpiReset = 0x20;
inline constexpr std::uint8_t kBistBlankTest = 0x30;
inline constexpr std::uint8_t kBistWordBitLineTest = 0x31;
inline constexpr std::uint8_t kBistPreProgramTest = 0x32;
inline constexpr std::uint8_t kEraseBlocks = 0x50;
inline constexpr std::uint8_t kEraseAll = 0x51;
}  // namespace mem

namespace cmd {
inline constexpr std::uint8_t kSetChipType = 0x01;
inline constexpr std::uint8_t kDetectChip = 0x02;
inline constexpr std::uint8_t kGetFirmwareVersion = 0x03;
inline constexpr std::uint8_t kGetChipId = 0x04;
}  // namespace cmd

// Every command the box knows, named as the command line names it ("mem-read", "blank-check", ...).
enum class BoxCommand {
  EnterOtpSpiMode,
  ExitOtpSpiMode,
  MemRead,
  MemWrite,
  Lock,
  BlankCheck,
  OtpSpiReset,
  BistBlankTest,
  BistWordBitLineTest,
  BistPreProgramTest,
  EraseBlocks,
  EraseAll,
  SetChipType,
  DetectChip,
  GetChipId,
  GetFirmwareVersion,
};
inline constexpr std::size_t kBoxCommandCount = 16;

struct BoxCommandInfo {
  BoxCommand command;
  std::string_view name;
  Category category;
  std::uint8_t code;
  bool answersResultByte;  // the answer's meaning is one result byte at the payload offset
};

// The table of all commands, in the order of BoxCommand.
std::span<const BoxCommandInfo> AllBoxCommands();
const BoxCommandInfo& InfoOf(BoxCommand command);
std::optional<BoxCommand> BoxCommandByName(std::string_view name);
std::optional<BoxCommand> BoxCommandByCode(std::uint8_t category, std::uint8_t code);

inline std::uint32_t GetBigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

inline void PutBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

}  // namespace quillon::emulator
