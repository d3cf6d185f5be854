#ifdef _WIN32

#include "platform/executable_version.h"

#include <windows.h>

#include <string>
#include <vector>

namespace quillon {

std::string ExecutableVersionText(const std::filesystem::path& executable) {
  // path::c_str() is the wide name itself: no trip through the C runtime's code page.
  const wchar_t* name = executable.c_str();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(name, &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  if (!::GetFileVersionInfoW(name, 0, size, block.data())) return {};
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return {};
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  if (fixed->dwSignature != VS_FFI_SIGNATURE) return {};
  return std::to_string(HIWORD(fixed->dwFileVersionMS)) + '.' + std::to_string(LOWORD(fixed->dwFileVersionMS)) + '.' +
         std::to_string(HIWORD(fixed->dwFileVersionLS)) + '.' + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::string OwnExecutableVersionText() {
  // A long path (up to the system's 32767 characters) is asked for again with a buffer large enough.
  std::wstring own(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    if (length == 0) return {};
    if (length < own.size()) {
      own.resize(length);
      return ExecutableVersionText(std::filesystem::path(own));
    }
    if (own.size() >= 32768) return {};
    own.resize(own.size() * 2);
  }
}

}  // namespace quillon

#endif  // _WIN32
