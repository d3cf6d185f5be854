#include "image/image_file_io.h"

#include <cctype>

namespace quillon {

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = PathText(path.extension());
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace quillon
