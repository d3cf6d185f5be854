#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/sync_code_lists.h"
#include "support/temp_dir.h"

// What a station of the line keeps on its own disk: a CP directory (its code lists give the sync codes of every
// code) and the emulated boxes' folders, each holding one chip.
namespace quillon::testing {

// CP_Config_File2.txt of a station up to its "Next rollnum" line.
inline constexpr const char* kStationFile2Head =
    "4_bytes_RF_syncode file: sync4.txt\r\n3_bytes_RF_syncode file: sync3.txt\r\n"
    "RF communication test Frequency 1: 2486\r\nRF communication test Frequency 2: 2487\r\n"
    "RF communication test Frequency 3: 2488\r\nOTP address to write rollnum: 1FF0\r\n"
    "Rollnum min: 0x00001000\r\nRollnum max: 0x00001FFF\r\n";

// A CP directory at `relative` below `root` whose files name the range [1000, 1FFF] and next code 1000 (with the
// code database, the database decides range and next code all the same). 16 lines of sync codes: the code for R is line
// R mod 16.
inline void WriteStationCpDirectory(const TempDir& root, const std::string& relative) {
  root.WriteFile(relative + "/CP_Config_File1.txt",
                 "Enable OTP writing: 1\r\nFirmware file to write: firmware.bin\r\n");
  root.WriteFile(
      relative + "/SiteInfo/CP_Config_File2.txt",
      std::string(kStationFile2Head) + "Next rollnum: 0x00001000\r\nPrevious updated rollnum: 0x00001000\r\n");
  const testing::SyncCodeLists codes = testing::MakeSyncCodeLists(16);
  root.WriteFile(relative + "/SiteInfo/sync4.txt", codes.sync4);
  root.WriteFile(relative + "/SiteInfo/sync3.txt", codes.sync3);
}

// The 4B sync code the code lists above give `code`.
inline std::uint32_t StationSync4(std::uint32_t code) { return 0xA1B2C3D4U + (code % 16U) * 0x01010101U; }

// The rolling code in the record of the chip in `box` (the record at 1FF0); 0 for a blank record or no chip.
inline std::uint32_t CodeOnChip(const std::filesystem::path& box) {
  const std::string memory = TempDir::ReadFile(box / "memory.bin");
  if (memory.size() < 0x2000) return 0;
  std::uint32_t code = 0;
  for (std::size_t i = 4; i-- > 0;) code = code << 8 | static_cast<unsigned char>(memory.at(0x1FF0 + i));
  return code;
}

// The emulator's fault plan (value of stuck_bits) whose 16-byte record area at `address` never programs: the
// chip reads blank there after its record was burnt and acknowledged.
inline std::string StuckRecordArea(std::uint32_t address = 0x1FF0) {
  std::string bits;
  for (std::uint32_t i = 0; i < 16; ++i) {
    bits += (i == 0 ? "0x" : ",0x");
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) bits += kHex[((address + i) >> shift) & 0xF];
    bits += ":0xFF";
  }
  return bits;
}

// A new blank chip in the box: it reads its chip from the folder at the start of every connection.
inline void InsertBlankChip(const std::filesystem::path& box) {
  std::error_code ignored;
  std::filesystem::remove(box / "memory.bin", ignored);
  std::filesystem::remove(box / "state.ini", ignored);
}

}  // namespace quillon::testing
