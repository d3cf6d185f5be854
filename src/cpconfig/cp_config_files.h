#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cpconfig/cp_config.h"
#include "cpconfig/cp_seams.h"

// Reading and writing the two CP configuration files of a CP directory:
//   CP_Config_File1.txt             (keys 0 and 1)
//   SiteInfo\CP_Config_File2.txt    (keys 2 to 11; the last three lines are "Rollnum max", "Next rollnum" and
//                                    "Previous updated rollnum")
// One setting per line in the form "key: value" with CR LF. Reading does not depend on the order of lines; lines
// holding no key are ignored. A value is the text after the colon with blanks around it removed, so the written
// form reads back as written.
namespace quillon {

std::filesystem::path CpFile1Path(const std::filesystem::path& cpDirectory);
std::filesystem::path CpFile2Path(const std::filesystem::path& cpDirectory);
// A file named in CP_Config_File2.txt (the RF sync-code files), relative to the SiteInfo folder.
std::filesystem::path SiteInfoPath(const std::filesystem::path& cpDirectory, std::string_view name);

// Reads both files into `config`: rebuilds the raw table and the flags; converts and validates only when both files
// were read and complete (otherwise the typed values keep those of the last complete parse). Console traces, log
// lines and message boxes as the operator knows them.
void ParseCpConfig(CpConfig& config, const std::filesystem::path& cpDirectory, const CpSeams& io);

// Where a line came from: the file (1 or 2), its position, and its bytes as stored (for the rolling-code tail).
struct CpLineOrigin {
  int file = 1;
  std::uint64_t endOffset = 0;  // byte offset just after the line and its line end
  std::string_view storedLine;  // the line's bytes without its line end
  bool terminated = true;
};

// The key a line holds: the first key, in table order, whose name occurs in the line; nothing when none does.
[[nodiscard]] std::optional<CpKey> CpKeyOfLine(std::string_view line);

// One line (in UTF-8, without its line end) of either file: stores the value of the first key, in table order,
// that occurs in the line. Internal to ParseCpConfig; exposed for tests.
void ParseCpConfigLine(CpConfig& config, std::string_view line, const CpLineOrigin& origin, const CpSeams& io);

struct [[nodiscard]] CpWriteResult {
  bool file1Written = false;
  bool file2Written = false;
};

// Texts of keys 0 to 10, as typed by the operator (blanks around a text are dropped).
using CpWrittenTexts = std::array<std::string, kCpWrittenKeyCount>;

// Rewrites both files, which must exist; key 11 gets the text of key 10. A file holding a text longer than 49
// characters, or one the code page cannot hold, or one with a line end, is not written (a message names the key);
// the other file is still written.
[[nodiscard]] CpWriteResult WriteCpConfig(const std::filesystem::path& cpDirectory, const CpWrittenTexts& texts,
                                          const CpSeams& io);

}  // namespace quillon
