#ifdef _WIN32

#include <string>

#include "platform/c_file.h"

namespace quillon {

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
  // The wide open reaches every name; the narrow fopen would pass it through the ANSI code page. A mode is ASCII.
  const std::string narrow(mode);
  const std::wstring wideMode(narrow.begin(), narrow.end());
  return FilePtr(::_wfopen(path.c_str(), wideMode.c_str()));
}

std::optional<std::uint64_t> FileLength(std::FILE* file) {
  if (::_fseeki64(file, 0, SEEK_END) != 0) return std::nullopt;
  const long long end = ::_ftelli64(file);
  if (::_fseeki64(file, 0, SEEK_SET) != 0 || end < 0) return std::nullopt;
  return static_cast<std::uint64_t>(end);
}

}  // namespace quillon

#endif  // _WIN32
