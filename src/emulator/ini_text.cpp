/*
 * Turns "key = value" text into entries and converts single values on request. SplitIniText walks
 * the text once and stops at the first bad line; it leaves values as plain strings, so a wrong
 * number or switch word shows only when a caller passes the value to ParseIniUnsigned or
 * ParseIniBool. No state is kept between calls.
 */
#include "emulator/ini_text.h"

#include <charconv>
#include <set>

namespace quillon::emulator {

namespace {

std::string_view Trim(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 text pass through unchanged.
std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string IniError(const std::string& fileName, std::size_t line, std::string_view message) {
  return fileName + ":" + std::to_string(line) + ": " + std::string(message);
}

bool SplitIniText(std::string_view text, const std::string& fileName, std::vector<IniEntry>& entries,
                  std::string& error) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  // Holds the lower-cased keys of this call, so "Model" and "model" count as the same key.
  std::set<std::string> seen;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without LF takes the rest of the text; otherwise the LF goes too, so that the
    // loop always advances.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    line = Trim(line);  // also drops the CR of a CR LF line end
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = IniError(fileName, lineNumber, "expected \"key = value\", found \"" + std::string(line) + "\"");
      return false;
    }
    // Only the first "=" separates: "a = b=c" gives key "a" and value "b=c". An empty value is
    // accepted.
    IniEntry entry{lineNumber, ToLowerAscii(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1)))};
    if (entry.key.empty()) {
      error = IniError(fileName, lineNumber, "a key is missing before \"=\"");
      return false;
    }
    if (!seen.insert(entry.key).second) {
      error = IniError(fileName, lineNumber, "key \"" + entry.key + "\" is given twice");
      return false;
    }
    // Entries are appended without clearing the vector, and those before a bad line stay in it on
    // failure.
    entries.push_back(std::move(entry));
  }
  return true;
}

bool ParseIniUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& value) {
  int base = 10;
  // A bare "0x" stays decimal and fails below, because parsing stops at the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  std::uint64_t parsed = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  // Checking the end rejects trailing text such as "12k"; the status catches overflow of 64 bits.
  // `value` is untouched on failure.
  if (status != std::errc{} || end != text.data() + text.size() || parsed > max) return false;
  value = parsed;
  return true;
}

bool ParseIniBool(std::string_view text, bool& value) {
  const std::string lower = ToLowerAscii(text);
  if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") {
    value = true;
    return true;
  }
  if (lower == "0" || lower == "false" || lower == "no" || lower == "off") {
    value = false;
    return true;
  }
  return false;
}

std::vector<std::string> SplitIniList(std::string_view text) {
  std::vector<std::string> items;
  if (Trim(text).empty()) return items;
  // Empty items are kept: "a,,b" gives "a", "" and "b", and "a," ends with an empty item.
  while (true) {
    const std::size_t comma = text.find(',');
    items.emplace_back(Trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

}  // namespace quillon::emulator
