#pragma once

#include <cstdint>
#include <filesystem>

#include "cpconfig/cp_config.h"
#include "platform/prompter.h"

// The RF sync-code source files: lists of codes of 8 or 6 hexadecimal digits, one per line, every line of the same
// length. The code for a rolling code R is line R mod N of a list of N lines (counted from 0). Only the first line
// and the selected one are read, so a long list costs no more than a short one.
namespace quillon {

// The code for `rollnum` in the file at `path`, or 0 after a failure, which a message box reports. Lines may end
// with CR LF or with LF alone (the record size is the first line's length with its line end either way).
std::uint32_t ReadSyncCode(const std::filesystem::path& path, std::uint32_t rollnum, Prompter& prompter);

// The three words of the record that follow the rolling code.
struct SyncCodes {
  std::uint32_t sync4 = 0;
  std::uint32_t sync3 = 0;
  std::uint32_t reserved = 0;
};

// The codes for the configuration's next rollnum, from the two files named in CP_Config_File2.txt (relative to the
// SiteInfo folder of `cpDirectory`). Both are 0, without a message, when file 2 did not pass the last parse.
SyncCodes LoadSyncCodes(const CpConfig& config, const std::filesystem::path& cpDirectory, Prompter& prompter);

}  // namespace quillon
