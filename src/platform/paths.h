#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The program keeps names as UTF-8 text (arguments, settings, CP configuration, log lines). A name becomes a path,
// and a path becomes text, only through PathFromUtf8 and Utf8FromPath. On Windows the standard's own conversions do
// not serve: path(std::string) does not read UTF-8 (the MinGW library takes each byte for a character of the C
// runtime's narrow set, so "烧录站" becomes nine Latin letters on disk), and path.string() throws on a name that is
// not valid UTF-16, as a folder listing may hold.
// Paths written Windows-style ("SiteInfo\CP_Config_File2.txt") are joined with the platform separator.
namespace quillon {

// The path a UTF-8 name stands for. On Windows the name's UTF-16 form (bytes that are not UTF-8 become U+FFFD, as
// the system converts them); on Linux, where a name is bytes, exactly these bytes, UTF-8 or not.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// A path as UTF-8 text, for messages, log lines and the files the program writes; the inverse of PathFromUtf8
// (on Linux the path's bytes as they are).
std::string Utf8FromPath(const std::filesystem::path& path);

// `path` made absolute against the current directory; `path` as given when that cannot be done (an empty path, a
// current directory that was removed), so that whatever an operator types is reported by the file it names, never
// by an exception.
std::filesystem::path AbsoluteOrAsGiven(const std::filesystem::path& path);

// Joins `relative`, whose parts may be separated by "\" or "/", below `base`.
std::filesystem::path JoinWindowsPath(const std::filesystem::path& base, std::string_view relative);

}  // namespace quillon
