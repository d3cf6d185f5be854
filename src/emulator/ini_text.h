#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The small "key = value" text format of the emulator's folder (emulator.ini, state.ini).
namespace quillon::emulator {

struct IniEntry {
  std::size_t line = 0;  // 1-based
  std::string key;       // lower case, blanks removed at both ends
  std::string value;     // blanks removed at both ends
};

// Splits `text` into entries. Lines end in LF or CR LF; a UTF-8 byte-order mark at the start is skipped; blank
// lines and lines whose first non-blank character is '#' or ';' are ignored. False, with `error` set to
// "<fileName>:<line>: <what is wrong>", for a line without "=", an empty key or a key given twice.
bool SplitIniText(std::string_view text, const std::string& fileName, std::vector<IniEntry>& entries,
                  std::string& error);

// "<fileName>:<line>: <message>"
std::string IniError(const std::string& fileName, std::size_t line, std::string_view message);

// A whole unsigned number, decimal or hexadecimal with "0x", not above `max`. False for anything else.
bool ParseIniUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& value);

// 1/0, true/false, yes/no, on/off (any case). False for anything else.
bool ParseIniBool(std::string_view text, bool& value);

// Splits a comma-separated list into its items, blanks removed; an empty text gives no items.
std::vector<std::string> SplitIniList(std::string_view text);

std::string ToLowerAscii(std::string_view text);

}  // namespace quillon::emulator
