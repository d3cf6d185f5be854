#pragma once

#include <array>
#include <cstddef>

// The twelve keys of the two CP configuration files, in their fixed table order. The order decides key lookup in a
// line, the missing-key check and the order in which lines are written.
namespace quillon {

enum class CpKey : std::size_t {
  EnableOtpWriting = 0,
  FirmwareFile,
  Sync4File,
  Sync3File,
  TestFrequency1,
  TestFrequency2,
  TestFrequency3,
  OtpAddress,
  RollnumMin,
  RollnumMax,
  NextRollnum,
  PreviousUpdatedRollnum,
};

inline constexpr std::size_t kCpKeyCount = 12;
// Keys whose texts the dialog passes for writing (key 11 is written with the text of key 10).
inline constexpr std::size_t kCpWrittenKeyCount = 11;
// A raw value holds at most this many characters (a field of 50 with its terminator in the files' origin).
inline constexpr std::size_t kCpMaxValueLength = 49;

struct CpKeyInfo {
  const char* name;  // exactly as in the files
  int file;          // 1: CP_Config_File1.txt, 2: SiteInfo\CP_Config_File2.txt
};

inline constexpr std::array<CpKeyInfo, kCpKeyCount> kCpKeys{{
    {"Enable OTP writing", 1},
    {"Firmware file to write", 1},
    {"4_bytes_RF_syncode file", 2},
    {"3_bytes_RF_syncode file", 2},
    {"RF communication test Frequency 1", 2},
    {"RF communication test Frequency 2", 2},
    {"RF communication test Frequency 3", 2},
    {"OTP address to write rollnum", 2},
    {"Rollnum min", 2},
    {"Rollnum max", 2},
    {"Next rollnum", 2},
    {"Previous updated rollnum", 2},
}};

constexpr std::size_t Index(CpKey key) { return static_cast<std::size_t>(key); }
constexpr const char* KeyName(CpKey key) { return kCpKeys[Index(key)].name; }

inline constexpr const char* kCpFile1Name = "CP_Config_File1.txt";
inline constexpr const char* kCpFile2Name = "CP_Config_File2.txt";

}  // namespace quillon
