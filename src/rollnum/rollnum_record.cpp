/*
 * Turns the record into its 16 bytes and back by shifts, with the same offsets both ways.
 */
#include "rollnum/rollnum_record.h"

namespace quillon {

namespace {

void PutLittleEndian(RollnumRecordBytes& bytes, std::size_t at, std::uint32_t word) {
  // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t GetLittleEndian(const RollnumRecordBytes& bytes, std::size_t at) {
  std::uint32_t word = 0;
  // Widened before the shift, since a byte from 0x80 on, shifted by 24 as an int, would reach the
  // sign bit.
  for (std::size_t i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return word;
}

}  // namespace

RollnumRecordBytes RollnumRecord::Bytes() const {
  RollnumRecordBytes bytes{};
  PutLittleEndian(bytes, 0, rollnum);
  PutLittleEndian(bytes, 4, sync4);
  PutLittleEndian(bytes, 8, sync3);
  PutLittleEndian(bytes, 12, reserved);
  return bytes;
}

RollnumRecord RollnumRecord::FromBytes(const RollnumRecordBytes& bytes) {
  return {GetLittleEndian(bytes, 0), GetLittleEndian(bytes, 4), GetLittleEndian(bytes, 8), GetLittleEndian(bytes, 12)};
}

}  // namespace quillon
