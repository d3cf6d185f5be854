#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/printf_format.h"

// The console: English technical trace lines (report dumps, time-outs, parser traces).
// Visible only where a front end shows it; the core writes to it unconditionally.
namespace quillon {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Print(std::string_view text) = 0;
};

// Formats printf-style and prints the result.
QUILLON_PRINTF_FORMAT(2, 3) void ConsolePrintf(Console& console, const char* format, ...);

// Swallows every line (the console switched off).
class NullConsole final : public Console {
 public:
  void Print(std::string_view) override {}
};

// Writes every line to a C stream (the command line's --trace writes to standard error).
class StreamConsole final : public Console {
 public:
  explicit StreamConsole(std::FILE* stream) : stream_(stream) {}
  void Print(std::string_view text) override;

 private:
  std::FILE* stream_;
};

}  // namespace quillon
