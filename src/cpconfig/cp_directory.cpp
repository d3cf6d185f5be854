/*
 * Finds the CP directory from a stored setting, either taken as absolute or joined to the current
 * directory and normalized.
 */
#include "cpconfig/cp_directory.h"

#include <system_error>

#include "platform/paths.h"

namespace quillon {

std::filesystem::path ResolveCpDirectory(std::string_view storedValue, const std::filesystem::path& currentDirectory) {
  if (storedValue.find(':') != std::string_view::npos || (!storedValue.empty() && storedValue.front() == '/')) {
    return PathFromUtf8(storedValue).lexically_normal();
  }
  std::filesystem::path joined = JoinWindowsPath(currentDirectory, storedValue).lexically_normal();
  // lexically_normal keeps a trailing separator ("dir/" for "dir/."); the folder is the same without it.
  if (!joined.has_filename() && joined.has_parent_path() && joined != joined.root_path()) {
    // For example "/work/." normalizes to "/work/" and becomes "/work"; a bare root is left alone.
    joined = joined.parent_path();
  }
  return joined;
}

std::filesystem::path ResolveCpDirectoryFromSettings(SettingsStore& settings) {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  // If the current directory cannot be determined, the result stays relative to it instead of an
  // exception being thrown.
  if (error) current = ".";
  return ResolveCpDirectory(settings.GetString(kSettingCpConfigFilePath, ""), current);
}

}  // namespace quillon
