#include "platform/paths.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include "platform/windows/utf16.h"
#endif

namespace quillon {

#ifdef _WIN32

// The explicit UTF-16 conversion rather than std::u8string: the standard's UTF-8 conversion throws on bytes that
// are not UTF-8 (a CP configuration file may hold any), and a name from a folder listing may hold a lone surrogate.
std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(Utf8ToWide(utf8)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return WideToUtf8(path.native()); }

#else

// A Linux path is the bytes it is given: these copy them, with no check of the character set.
std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.native(); }

#endif

std::filesystem::path AbsoluteOrAsGiven(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute;
}

std::filesystem::path JoinWindowsPath(const std::filesystem::path& base, std::string_view relative) {
  std::filesystem::path result = base;
  std::string part;
  for (const char c : relative) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) result /= PathFromUtf8(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) result /= PathFromUtf8(part);
  return result;
}

}  // namespace quillon
