#pragma once

#include <array>
#include <cstdint>

// The 16-byte record stamped into every chip at the configured OTP address: four unsigned 32-bit words, each
// stored little-endian whatever the byte order of the machine running the tool.
//
//   offset 0  rollnum   the rolling code of this chip
//   offset 4  sync4     RF sync code 4B
//   offset 8  sync3     RF sync code 3B (a 6-digit code leaves byte 11 at 0)
//   offset 12 reserved  always 0
namespace quillon {

inline constexpr std::uint32_t kRollnumRecordSize = 16;
using RollnumRecordBytes = std::array<std::uint8_t, kRollnumRecordSize>;

struct RollnumRecord {
  std::uint32_t rollnum = 0;
  std::uint32_t sync4 = 0;
  std::uint32_t sync3 = 0;
  std::uint32_t reserved = 0;

  RollnumRecordBytes Bytes() const;
  static RollnumRecord FromBytes(const RollnumRecordBytes& bytes);
  friend bool operator==(const RollnumRecord&, const RollnumRecord&) = default;
};

}  // namespace quillon
