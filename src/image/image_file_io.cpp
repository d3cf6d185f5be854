/*
 * Turns a path's extension into the key that ImageFormatOf compares with the registry rows.
 */
#include "image/image_file_io.h"

#include <cctype>

#include "platform/paths.h"

namespace quillon {

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = Utf8FromPath(path.extension());
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  // Without the unsigned char cast, a negative char would be undefined input to tolower.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace quillon
