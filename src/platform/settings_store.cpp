/*
 * Holds settings in memory, parses numbers kept as text, and outside Windows opens the user's ini
 * file store.
 */
#include "platform/settings_store.h"

#include <cctype>
#include <charconv>

#ifndef _WIN32
#include <cstdlib>

#include "platform/ini_settings_store.h"
#endif

namespace quillon {

// Texts and numbers live in separate maps, so a value set with SetString is not seen by GetInt
// under the same key.
std::string MemorySettingsStore::GetString(const std::string& key, const std::string& fallback) {
  const auto found = strings_.find(key);
  return found == strings_.end() ? fallback : found->second;
}

void MemorySettingsStore::SetString(const std::string& key, const std::string& value) { strings_[key] = value; }

int MemorySettingsStore::GetInt(const std::string& key, int fallback) {
  const auto found = ints_.find(key);
  return found == ints_.end() ? fallback : found->second;
}

void MemorySettingsStore::SetInt(const std::string& key, int value) { ints_[key] = value; }

std::optional<int> ParseSettingInteger(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  const bool plus = !text.empty() && text.front() == '+';  // from_chars takes '-' but not '+'
  if (plus) text.remove_prefix(1);
  // With the plus gone, from_chars would accept the rest of "+-5" as -5, so that is refused here.
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12a" stops before the "a" and gives nothing, as does
  // 2147483648, which overflows an int.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

#ifndef _WIN32
// An unset variable is passed on as an empty text.
std::unique_ptr<SettingsStore> MakeUserSettingsStore() {
  const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return std::make_unique<IniFileSettingsStore>(
      QtUserSettingsFile(xdgConfigHome != nullptr ? xdgConfigHome : "", home != nullptr ? home : ""), "Settings");
}
#endif

}  // namespace quillon
