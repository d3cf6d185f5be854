#ifdef _WIN32

#include "platform/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/utf16.h"

namespace quillon {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Only when the system has no memory left: the ANSI arguments are all there is.
    if (argc < 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace quillon

#endif  // _WIN32
