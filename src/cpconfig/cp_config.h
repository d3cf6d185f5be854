#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cpconfig/cp_keys.h"
#include "platform/console.h"
#include "platform/prompter.h"

// The values of the two CP configuration files: the raw texts as read, what they mean as numbers and names, and
// whether each file was found readable, complete and valid.
namespace quillon {

// One text per key, in table order; each at most kCpMaxValueLength characters.
using CpRawValues = std::array<std::string, kCpKeyCount>;

// The typed values of a raw table. All numbers are 0 and all texts empty until first converted.
struct CpValues {
  std::uint32_t mode = 0;  // "Enable OTP writing": 0 to 3; an empty text gives 0xFFFFFFFF
  std::string firmwareFile;
  std::string sync4File;
  std::string sync3File;
  std::array<std::uint32_t, 3> testFrequency{};
  std::uint16_t otpAddress = 0;  // start of the rolling-code record in chip memory; below 0x4000 when valid
  std::uint32_t rollnumMin = 0;
  std::uint32_t rollnumMax = 0;
  std::uint32_t nextRollnum = 0;
  int nextRollnumRadix = 16;  // the notation "Next rollnum" is written back in: 16, 10 or 8
};

// Where the rolling-code lines of CP_Config_File2.txt begin: just after its "Rollnum max" line, as the last parse
// found it. The line itself is kept so that a write-back can tell whether the file changed since.
struct RollnumTail {
  std::uint64_t offset = 0;  // byte offset just after the line and its line end
  std::string line;          // the line's bytes without its line end
  bool terminated = true;    // the line had a line end (false only for a last line without one)
};

struct CpConfig {
  CpRawValues raw;
  bool cpFile1Ok = false;
  bool cpFile2Ok = false;
  CpValues values;  // changed only by a complete parse (and the rolling-code engine for the next rollnum)
  std::optional<RollnumTail> rollnumTail;  // none when the last parse saw no "Rollnum max" line in file 2
};

// Converts a raw table; writes the radix line of "Next rollnum" to the console.
CpValues ConvertCpConfig(const CpRawValues& raw, Console& console);

// The state after the last code of the range went to a chip: "Next rollnum" is Rollnum max + 1 (0 after a range
// that ends at 0xFFFFFFFF). A valid configuration that hands out no further code.
bool RollnumRangeUsedUp(const CpValues& values);

// Checks the typed values for plausibility. Every violated test shows its message box and, where it concerns a
// file's setting, clears that file's flag; all tests run. True when both flags are true afterwards. A used-up range
// passes: the lot is at its end, and its journal can still be checked against the file.
[[nodiscard]] bool ValidateCpConfig(const CpValues& values, const CpRawValues& raw, bool& file1Ok, bool& file2Ok,
                                    Prompter& prompter);

}  // namespace quillon
