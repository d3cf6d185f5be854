/*
 * Formats a trace line into one string, so that a console gets it in a single Print call.
 */
#include "platform/console.h"

#include <cstdarg>

#include "platform/text_format.h"

namespace quillon {

void ConsolePrintf(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = StrFormatV(format, args);
  va_end(args);
  console.Print(text);
}

void StreamConsole::Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream_);
  // Flushed on each call, so a line is out before whatever follows it hangs or crashes.
  std::fflush(stream_);
}

}  // namespace quillon
