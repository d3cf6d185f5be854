#include "platform/paths.h"

#include <string>
#include <system_error>

namespace quillon {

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
      if (!part.empty()) result /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) result /= part;
  return result;
}

}  // namespace quillon
