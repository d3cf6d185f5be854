#pragma once

// Windows speaks UTF-16 in its wide (W) calls; the program keeps its text in UTF-8. The C runtime that MinGW links
// has no UTF-8 locale, so every conversion goes through these two functions, never through the runtime's code page.
#ifdef _WIN32

#include <string>
#include <string_view>

namespace quillon {

// UTF-8 to UTF-16. Bytes that are not UTF-8 become U+FFFD, as the system converts them.
std::wstring Utf8ToWide(std::string_view text);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// The system's words for an error number (GetLastError), in UTF-8 and followed by the number, such as
// "Access is denied. (error 5)", so that an operator can read it and a technician can look it up.
std::string WindowsErrorText(unsigned long error);

// WindowsErrorText of GetLastError(), read at once.
std::string LastWindowsErrorText();

}  // namespace quillon

#endif  // _WIN32
