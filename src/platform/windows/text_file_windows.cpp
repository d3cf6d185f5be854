#ifdef _WIN32

#include <windows.h>

#include "platform/text_file.h"

namespace quillon {

bool CanOpenForUpdate(const std::filesystem::path& path) {
  // Shared as another program would share it, so that a file merely open in an editor still counts as writable.
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace quillon

#endif  // _WIN32
