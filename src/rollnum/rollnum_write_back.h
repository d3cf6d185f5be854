#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpconfig/cp_config.h"
#include "hash/cp_hash_files.h"

// Writing the next rolling code back into CP_Config_File2.txt: the "Next rollnum" and "Previous updated rollnum"
// lines get the new value, in the notation the operator used; every other line stays as it was, in its place, with
// its own line end (the reader takes the lines in any order, and lines the tool does not know belong to the site).
// A missing "Next rollnum" line is added after the "Rollnum max" line, a missing "Previous updated rollnum" line
// after the "Next rollnum" line. The write-back is made only while the "Rollnum max" line the last parse saw still
// ends there in the file as it is now; otherwise the file changed since and what it holds is not known.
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
  std::string nextLine;  // the two rolling-code lines, without line ends
  std::string previousLine;
  std::vector<File2HashLine> lines;  // every line of the new content, for its MD5 list
  RollnumTail newTail;               // where the "Rollnum max" line ends in the new content
};

// Plans the write-back of `value` against the file's current bytes.
RollnumWriteBack PlanRollnumWriteBack(std::string_view currentBytes, const std::optional<RollnumTail>& tail,
                                      std::uint32_t value, int radix);

}  // namespace quillon
