#pragma once

#include <filesystem>
#include <string_view>

// Paths written Windows-style ("SiteInfo\CP_Config_File2.txt") are joined with the platform separator.
namespace quillon {

// Joins `relative`, whose parts may be separated by "\" or "/", below `base`.
std::filesystem::path JoinWindowsPath(const std::filesystem::path& base, std::string_view relative);

}  // namespace quillon
