#pragma once

#include <map>
#include <memory>
#include <string>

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

// The operator's settings: QSettings under organisation "Brellmont", application "Quillon", group "Settings"
// (the registry on Windows, an ini file on Linux).
std::unique_ptr<SettingsStore> MakeUserSettingsStore();

}  // namespace quillon
