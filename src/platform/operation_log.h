#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/printf_format.h"
#include "platform/text_catalog.h"

// The operator's log: the text of the output pane. It is only ever added to; an append may first replace the
// last few characters (a working text such as "读取 ... " or a running percentage). Counts are characters as a
// person sees them (code points), not bytes. A view mirrors every change through the listener.
namespace quillon {

class OperationLog {
 public:
  // Called after every change: the last `tailCount` characters were replaced by `text`.
  using Listener = std::function<void(std::size_t tailCount, std::string_view text)>;

  // `texts`: the language its lines are written in; whoever writes to the log translates through Texts().
  explicit OperationLog(Clock& clock, TextCatalog texts = {}) : clock_(clock), texts_(std::move(texts)) {}

  // Replaces the last `tailCount` characters with `text`; 0 appends at the end.
  void Append(std::size_t tailCount, std::string_view text);
  // Formats printf-style, then appends as Append does.
  QUILLON_PRINTF_FORMAT(3, 4) void Appendf(std::size_t tailCount, const char* format, ...);
  // Appends the local time as "%04d-%02d-%02d %02d:%02d:%02d:  ".
  void AppendTimestamp();

  const std::string& Text() const { return text_; }
  // The clock the timestamps come from, for records that must carry the same time.
  Clock& TimeSource() { return clock_; }
  // The operator's language: every text written here, and the messages of the operation that writes it.
  const TextCatalog& Texts() const { return texts_; }
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  Clock& clock_;
  TextCatalog texts_;
  std::string text_;
  Listener listener_;
};

}  // namespace quillon
