#pragma once

#include <filesystem>
#include <string_view>

#include "platform/settings_store.h"

// The CP directory: the folder of the CP configuration files, kept as the setting "CPConfigFilePath".
namespace quillon {

// A stored value that is absolute (it holds a ":" as a Windows drive path does, or begins with "/") is taken as it
// is; any other value, the empty one included, is appended below `currentDirectory` with "\" or "/" between parts
// and "." and ".." resolved, so that an empty value gives the current directory itself.
std::filesystem::path ResolveCpDirectory(std::string_view storedValue, const std::filesystem::path& currentDirectory);

// The same, with the value read from `settings` and the process's current directory.
std::filesystem::path ResolveCpDirectoryFromSettings(SettingsStore& settings);

}  // namespace quillon
