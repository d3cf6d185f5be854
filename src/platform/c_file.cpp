#include "platform/c_file.h"

#include <string>

namespace quillon {

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::string narrow(mode);
  const std::wstring wideMode(narrow.begin(), narrow.end());
  return FilePtr(_wfopen(path.c_str(), wideMode.c_str()));
#else
  return FilePtr(std::fopen(path.c_str(), mode));
#endif
}

std::optional<std::uint64_t> FileLength(std::FILE* file) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return std::nullopt;
  const long long end = _ftelli64(file);
  if (_fseeki64(file, 0, SEEK_SET) != 0 || end < 0) return std::nullopt;
#else
  if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
  const off_t end = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0 || end < 0) return std::nullopt;
#endif
  return static_cast<std::uint64_t>(end);
}

}  // namespace quillon
