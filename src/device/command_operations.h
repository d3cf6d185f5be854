#pragma once

#include <cstdint>
#include <string>

#include "device/device_seams.h"

// The one-command operations: each builds one request, runs it with ExecuteCommand (one complete connection) and
// gives back what the answer carries. All return true when the box carried the command out; what a result byte
// means (for instance that 0 is a failed test) is the caller's business. Out-values are given back on success only,
// except the result bytes and the chip id, which are 0 after any failure.
namespace quillon {

// Category Mem, each answered by one result byte (at offset 5).
[[nodiscard]] bool EnterOtpSpiMode(DeviceSeams& seams, std::uint32_t& result);
[[nodiscard]] bool ExitOtpSpiMode(DeviceSeams& seams, std::uint32_t& result);
[[nodiscard]] bool Lock(DeviceSeams& seams, std::uint32_t& result);
[[nodiscard]] bool BlankCheck(DeviceSeams& seams, std::uint32_t& result);
[[nodiscard]] bool OtpSpiReset(DeviceSeams& seams, std::uint32_t& result);
[[nodiscard]] bool BistBlankTest(DeviceSeams& seams, std::uint32_t& result);
[[nodiscard]] bool BistWordBitLineTest(DeviceSeams& seams, std::uint32_t& result);
[[nodiscard]] bool BistPreProgramTest(DeviceSeams& seams, std::uint32_t& result);

// Erases flash blocks first..last; on success both are overwritten with the range the box echoes.
// On failure the caller's values stay as they were.
[[nodiscard]] bool EraseBlocks(DeviceSeams& seams, std::uint32_t& first, std::uint32_t& last);
// Erases all blocks; on success gives back the first and last block from the answer.
[[nodiscard]] bool EraseAll(DeviceSeams& seams, std::uint32_t& first, std::uint32_t& last);

// Category Cmd.
// Tells the box which chip model sits in the socket (the ChipType code).
[[nodiscard]] bool SetChipType(DeviceSeams& seams, std::uint8_t chipType);
// The model code the box detected (0 when detection failed).
[[nodiscard]] bool DetectChip(DeviceSeams& seams, std::uint32_t& modelCode);
// The 16-bit chip identifier.
[[nodiscard]] bool GetChipId(DeviceSeams& seams, std::uint16_t& chipId);
// The firmware version text: the answer's (length - 4) bytes from offset 5, 8-bit text, up to the first zero byte.
// An answer whose length byte is below 4 or above 64 carries no valid text: false, `text` unchanged.
[[nodiscard]] bool GetFirmwareVersion(DeviceSeams& seams, std::string& text);

}  // namespace quillon
