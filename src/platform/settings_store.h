#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Per-user application settings (section "Settings"): "CPConfigFilePath" (text), "EnableRollnum" (0 or 1) and
// "CodeDatabase" (the URL of the line's code database; empty or missing: the CP files hand out the codes).
namespace quillon {

inline constexpr const char* kSettingCpConfigFilePath = "CPConfigFilePath";
inline constexpr const char* kSettingEnableRollnum = "EnableRollnum";
inline constexpr const char* kSettingCodeDatabase = "CodeDatabase";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string GetString(const std::string& key, const std::string& fallback) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual int GetInt(const std::string& key, int fallback) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
};

// Kept in memory only: for tests and for runs that must not touch the operator's settings.
class MemorySettingsStore final : public SettingsStore {
 public:
  std::string GetString(const std::string& key, const std::string& fallback) override;
  void SetString(const std::string& key, const std::string& value) override;
  int GetInt(const std::string& key, int fallback) override;
  void SetInt(const std::string& key, int value) override;

 private:
  std::map<std::string, std::string> strings_;
  std::map<std::string, int> ints_;
};

// A number kept as text, read as the window's earlier versions read it: blanks around it, an optional sign and
// decimal digits; nothing for anything else or a number beyond an int.
[[nodiscard]] std::optional<int> ParseSettingInteger(std::string_view text);

// The operator's settings, the same for the window and the command line of one station. On Windows the registry
// key HKEY_CURRENT_USER\Software\Brellmont\Quillon\Quillon\Settings, or the key below HKEY_CURRENT_USER that the
// environment variable QUILLON_SETTINGS_KEY names (texts as REG_SZ, numbers as REG_DWORD);
// on Linux section "Settings" of the ini file the window's earlier versions wrote through Qt
// (~/.config/Brellmont/Quillon.conf, see platform/ini_settings_store.h).
std::unique_ptr<SettingsStore> MakeUserSettingsStore();

}  // namespace quillon
