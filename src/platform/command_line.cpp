/*
 * Hands the arguments on byte for byte.
 */
#include "platform/command_line.h"

#ifndef _WIN32

namespace quillon {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  // With argc 0, argv + 1 would lie beyond the range's end.
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace quillon

#endif  // !_WIN32
