/*
 * Converts text between UTF-8 and UTF-16 and turns system error numbers into readable UTF-8
 * messages. Both conversions call the system twice, first to measure and then to fill a string of
 * exactly that size; the error text passes through the UTF-16 to UTF-8 one.
 */
#ifdef _WIN32

#include "platform/windows/utf16.h"

#include <windows.h>

#include <climits>

namespace quillon {

std::wstring Utf8ToWide(std::string_view text) {
  // The system call takes an int length and fails on zero, so empty and oversized text both end
  // here as an empty result.
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
  return wide;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(text.size());
  // Counts bytes, not characters: a lone U+20AC is one unit in and needs 3 here.
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, hence the pointer's address passed as the buffer argument;
  // inserts stay unexpanded because no arguments are given.
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring words = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  // Freed only after the words were copied out.
  if (buffer != nullptr) ::LocalFree(buffer);
  // The system ends its messages with a line end (and sometimes a space); the number follows on the same line.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ')) words.pop_back();
  std::string text = words.empty() ? std::string("unknown error") : WideToUtf8(words);
  return text + " (error " + std::to_string(error) + ")";
}

std::string LastWindowsErrorText() { return WindowsErrorText(::GetLastError()); }

}  // namespace quillon

#endif  // _WIN32
