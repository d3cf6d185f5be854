#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hash/cp_hash_panel.h"
#include "platform/seconds_clock.h"
#include "platform/text_target.h"
#include "platform/code_page.h"
#include "platform/prompter.h"

// MD5 list files guarding the CP file set, kept below the CP directory's "Hash" folder:
//
//   entry  data file                                   list kind   hash file
//   1      CP_Config_File1.txt                         lines       Hash\CP_Config_File1.md5
//   2      the firmware file (relative to the CP dir)  blocks      Hash\<name with .md5>
//   3      SiteInfo\CP_Config_File2.txt                lines       Hash\CP_Config_File2.md5
//   4, 5   the 4- and 3-byte RF sync-code files        lines       Hash\<name with .md5>, after a format check
//          (relative to SiteInfo)
//
// Hash files are only ever written inside the Hash folder: a name that would lead out of it is refused. Two entries
// never share a hash file (a firmware KV5512.bin and a code list KV5512.txt, one name in the CP folder and in
// SiteInfo, a firmware named CP_Config_File1.*; names compared regardless of letter case): the earlier entry in the
// order above keeps the file, and the later one is refused by generation and verification alike, with a message
// naming both and "X, 0s" as its status; nothing is written for it.
namespace quillon {

struct CpHashSeams {
  Prompter& prompter;
  SecondsClock& clock;
  const CodePage& codePage;
};

// The data file an entry guards; `name` is the panel's text for entries 2, 4 and 5 (ignored for 1 and 3).
std::filesystem::path CpHashDataPath(const std::filesystem::path& cpDirectory, CpHashEntry entry,
                                     std::string_view name);

// The entry's hash file: the Hash folder, then the name with the extension of its last component (from its last
// dot on) replaced by ".md5", or ".md5" appended when it has none; subfolders of the name are kept. Nothing when the
// name is absolute or its ".." parts climb out of the Hash folder.
[[nodiscard]] std::optional<std::filesystem::path> CpHashFilePath(const std::filesystem::path& cpDirectory,
                                                                  CpHashEntry entry, std::string_view name);

// For every checked entry: the format check (entries 4 and 5), then the list written anew. An entry's flag is true
// only when its list was written; then the panel shows the flags.
void GenerateCpHashes(const std::filesystem::path& cpDirectory, CpHashPanel& panel, CpHashFlags& hashOk,
                      const CpHashSeams& seams);

// For every checked entry: the format check (entries 4 and 5), then the data verified against its list. Unchecked
// entries keep their flags; then the panel shows the flags.
void VerifyCpHashes(const std::filesystem::path& cpDirectory, CpHashPanel& panel, CpHashFlags& hashOk,
                    const CpHashSeams& seams);

// Format check of an RF sync-code file whose codes are `codeBytes` (4 or 3) long: every line as long as the first,
// 2 x codeBytes hexadecimal digits. Returns the number of lines when the file passes, 0 otherwise; the first bad
// line ends the check after all of its own findings were shown.
std::uint32_t CheckCodeListFormat(const std::filesystem::path& path, int codeBytes, TextTarget& status,
                                  const CpHashSeams& seams);

// One line of CP_Config_File2.txt after a rewrite, as its hash file sees it: a line copied unchanged from the old
// file (its old digest stays, so a line changed behind the tool's back is still caught), or a line written anew
// (digested from `text`, without line end).
struct File2HashLine {
  std::optional<std::uint32_t> copiedFrom;  // the line's index in the old file
  std::string text;
};

// After CP_Config_File2.txt was rewritten line by line: the hash file gets one digest per line of `lines`, in that
// order. Success, and nothing done, when there is no such hash file. Fails with the message
// "Hash file updating fails: \n<path>" when the hash file cannot be read and rewritten or holds no digest for a
// copied line; the hash file is then unchanged.
bool UpdateFile2HashLines(const std::filesystem::path& cpDirectory, const std::vector<File2HashLine>& lines,
                          Prompter& prompter, const CodePage& codePage);

}  // namespace quillon
