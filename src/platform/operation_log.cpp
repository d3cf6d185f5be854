/*
 * Keeps the log as one string; formatted lines and timestamps all pass through Append, so the
 * listener hears of each of them.
 */
#include "platform/operation_log.h"

#include <cstdarg>

#include "platform/text_format.h"

namespace quillon {

void OperationLog::Append(std::size_t tailCount, std::string_view text) {
  text_.erase(Utf8OffsetOfTail(text_, tailCount));
  text_.append(text);
  // Called once text_ is up to date, so a listener that reads Text() sees the new state.
  if (listener_) listener_(tailCount, text);
}

void OperationLog::Appendf(std::size_t tailCount, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = StrFormatV(format, args);
  va_end(args);
  Append(tailCount, text);
}

void OperationLog::AppendTimestamp() {
  const LocalDateTime now = clock_.Now();
  Append(0,
         StrFormat("%04d-%02d-%02d %02d:%02d:%02d:  ", now.year, now.month, now.day, now.hour, now.minute, now.second));
}

}  // namespace quillon
