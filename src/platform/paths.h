#pragma once

#include <filesystem>
#include <string_view>

// Paths written Windows-style ("SiteInfo\CP_Config_File2.txt") are joined with the platform separator.
namespace quillon {

// `path` made absolute against the current directory; `path` as given when that cannot be done (an empty path, a
// current directory that was removed), so that whatever an operator types is reported by the file it names, never
// by an exception.
std::filesystem::path AbsoluteOrAsGiven(const std::filesystem::path& path);

// Joins `relative`, whose parts may be separated by "\" or "/", below `base`.
std::filesystem::path JoinWindowsPath(const std::filesystem::path& base, std::string_view relative);

}  // namespace quillon
