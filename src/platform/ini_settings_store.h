#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini_document.h"
#include "platform/settings_store.h"

// The settings of one section of an ini file that Qt's settings store also reads and writes (the window's earlier
// versions kept their settings so): every value is read afresh from the file, so that a window and a command line
// of one station see each other's changes at once, and every change rewrites the whole file through a durable
// replace, keeping the other sections and keys.
namespace quillon {

class IniFileSettingsStore final : public SettingsStore {
 public:
  IniFileSettingsStore(std::filesystem::path file, std::string section);

  std::string GetString(const std::string& key, const std::string& fallback) override;
  void SetString(const std::string& key, const std::string& value) override;
  int GetInt(const std::string& key, int fallback) override;
  void SetInt(const std::string& key, int value) override;

  const std::filesystem::path& File() const { return file_; }
  // Why the last change could not be saved (the file could not be read, so rewriting it would lose its other
  // keys; or the folder could not be made or the write failed); empty after a change that was saved.
  const std::string& LastError() const { return lastError_; }

 private:
  // The file's content; an empty document when there is no file yet, nothing when it exists but cannot be read.
  [[nodiscard]] std::optional<IniDocument> Load() const;
  void Store(const std::string& key, std::string raw);

  std::filesystem::path file_;
  std::string section_;
  std::string lastError_;
};

// Where Qt's settings store keeps organisation "Brellmont", application "Quillon" on Linux:
// Brellmont/Quillon.conf in $XDG_CONFIG_HOME, or when that is unset or empty in $HOME/.config ("/.config" without
// a HOME). A relative XDG_CONFIG_HOME counts from the working folder, as that store takes it.
std::filesystem::path QtUserSettingsFile(std::string_view xdgConfigHome, std::string_view home);

}  // namespace quillon
