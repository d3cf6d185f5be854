#ifdef _WIN32

#include "platform/environment.h"

#include <windows.h>

#include "platform/windows/utf16.h"

namespace quillon {

std::optional<std::string> EnvironmentVariable(const char* name) {
  const std::wstring wideName = Utf8ToWide(name);
  std::wstring value(64, L'\0');
  // Asked again with the length the first answer names when the value did not fit (it may change in between).
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::nullopt;  // not set, or set to nothing
    if (length < value.size()) {
      value.resize(length);
      return WideToUtf8(value);
    }
    value.resize(length);
  }
}

}  // namespace quillon

#endif  // _WIN32
