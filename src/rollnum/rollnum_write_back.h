#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cpconfig/cp_config.h"

// Writing the next rolling code back into CP_Config_File2.txt: everything after the "Rollnum max" line is replaced
// by exactly two lines, "Next rollnum" and "Previous updated rollnum", both with the same value in the notation the
// operator used. The cut is made only where the last parse saw the "Rollnum max" line and only while that line
// still ends there in the file as it is now; otherwise the file changed since and no place to cut is known.
namespace quillon {

// "<key>: 0x%08X" (radix 16), "<key>: %d" (radix 10; codes from 0x80000000 on come out negative and read back as
// the same 32-bit value) or "<key>: 0%011o" (radix 8).
std::string RollnumLine(const char* key, std::uint32_t value, int radix);

enum class WriteBackCheck {
  Ready,        // the new content is planned
  NoTail,       // the last parse saw no "Rollnum max" line in the file
  FileChanged,  // the "Rollnum max" line no longer ends at the parsed offset
};

struct RollnumWriteBack {
  WriteBackCheck check = WriteBackCheck::NoTail;
  std::string content;   // the whole new file
  std::string nextLine;  // the two new lines, without line ends
  std::string previousLine;
  std::uint32_t keptLines = 0;  // lines in front of the two new ones
  RollnumTail newTail;          // where the "Rollnum max" line ends in the new content
};

// Plans the write-back of `value` against the file's current bytes.
RollnumWriteBack PlanRollnumWriteBack(std::string_view currentBytes, const std::optional<RollnumTail>& tail,
                                      std::uint32_t value, int radix);

}  // namespace quillon
