#include "platform/paths.h"

#include <string>

namespace quillon {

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
