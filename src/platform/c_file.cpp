/*
 * Opens files by their native path and measures an open one by seeking to its end.
 */
#include "platform/c_file.h"

#ifndef _WIN32

namespace quillon {

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
  return FilePtr(std::fopen(path.c_str(), mode));
}

std::optional<std::uint64_t> FileLength(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
  const off_t end = ftello(file);
  // The seek back runs before `end` is tested, so a failed ftello also leaves the position at the
  // start.
  if (fseeko(file, 0, SEEK_SET) != 0 || end < 0) return std::nullopt;
  return static_cast<std::uint64_t>(end);
}

}  // namespace quillon

#endif  // !_WIN32
