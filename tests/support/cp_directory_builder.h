#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

// Builds small CP directories for tests: CP_Config_File1.txt, SiteInfo\CP_Config_File2.txt and the RF sync-code
// files, in the form the tool writes them (key, ": ", value, CR LF).
namespace quillon::testing {

struct CpDirectoryBuilder {
  // Values of the twelve keys, in table order; an entry of nullptr leaves the key's line out.
  std::array<const char*, 12> values{"1",    "firmware.bin", "sync4.txt",  "sync3.txt",  "2486",       "2487",
                                     "2488", "1FF0",         "0x00001000", "0x00001FFF", "0x00001A2B", "0x00001A2B"};
  std::string lineEnd = "\r\n";

  static constexpr std::array<const char*, 12> kKeys{"Enable OTP writing",
                                                     "Firmware file to write",
                                                     "4_bytes_RF_syncode file",
                                                     "3_bytes_RF_syncode file",
                                                     "RF communication test Frequency 1",
                                                     "RF communication test Frequency 2",
                                                     "RF communication test Frequency 3",
                                                     "OTP address to write rollnum",
                                                     "Rollnum min",
                                                     "Rollnum max",
                                                     "Next rollnum",
                                                     "Previous updated rollnum"};

  std::string Lines(std::size_t first, std::size_t last) const {
    std::string text;
    for (std::size_t k = first; k <= last; ++k) {
      if (values[k] == nullptr) continue;
      text += std::string(kKeys[k]) + ": " + values[k] + lineEnd;
    }
    return text;
  }
  std::string File1() const { return Lines(0, 1); }
  std::string File2() const { return Lines(2, 11); }

  // Writes both configuration files, and sync-code files of `codes` lines each unless told otherwise.
  void WriteTo(const TempDir& dir, std::size_t codes = 3) const {
    dir.WriteFile("CP_Config_File1.txt", File1());
    dir.WriteFile("SiteInfo/CP_Config_File2.txt", File2());
    if (codes == 0) return;
    std::string sync4;
    std::string sync3;
    for (std::size_t i = 0; i < codes; ++i) {
      sync4 += Code(8, i) + "\r\n";
      sync3 += Code(6, i) + "\r\n";
    }
    dir.WriteFile("SiteInfo/sync4.txt", sync4);
    dir.WriteFile("SiteInfo/sync3.txt", sync3);
  }

  // The code on line `index` of a generated sync-code file of `digits` hexadecimal digits.
  static std::string Code(int digits, std::size_t index) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string code;
    std::size_t value = 0xA1B2C3D4U + index * 0x01010101U;
    for (int i = 0; i < digits; ++i) {
      code.insert(code.begin(), kHex[value & 0xF]);
      value >>= 4;
    }
    return code;
  }
  static std::uint32_t CodeValue(int digits, std::size_t index) {
    return static_cast<std::uint32_t>(std::stoul(Code(digits, index), nullptr, 16));
  }
};

}  // namespace quillon::testing
