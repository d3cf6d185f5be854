/*
 * Collects each box's log text until a line is complete, then passes whole labelled lines to the
 * writer. One lock covers the buffers and the write, so the writer must not call Append or Finish
 * itself.
 */
#include "operations/gang_log_lines.h"

#include "platform/text_format.h"

namespace quillon {

GangLogLines::GangLogLines(std::vector<std::string> labels, Writer write)
    : labels_(std::move(labels)), open_(labels_.size()), write_(std::move(write)) {}

void GangLogLines::Append(std::size_t box, std::size_t tailCount, std::string_view text) {
  const std::lock_guard guard(lock_);
  std::string& open = open_.at(box);
  // Text replaced after its line was written cannot be taken back; the log only ever replaces an open line.
  open.erase(Utf8OffsetOfTail(open, tailCount));
  open.append(text);
  // Everything up to the last line end goes out: after "a\nb\nc" two lines are written and "c"
  // stays open.
  const std::size_t end = open.rfind('\n');
  if (end != std::string::npos) WriteLines(box, end + 1);
}

void GangLogLines::Finish() {
  const std::lock_guard guard(lock_);
  for (std::size_t box = 0; box < open_.size(); ++box) {
    if (open_[box].empty()) continue;
    open_[box] += "\r\n";
    WriteLines(box, open_[box].size());
  }
}

// The caller holds lock_, and `length` must end just after a '\n'; otherwise the search below
// would run past it or find nothing.
void GangLogLines::WriteLines(std::size_t box, std::size_t length) {
  std::string& open = open_[box];
  const std::string prefix = "[" + labels_[box] + "] ";
  std::string out;
  for (std::size_t from = 0; from < length;) {
    const std::size_t end = open.find('\n', from) + 1;
    out += prefix;
    out.append(open, from, end - from);
    from = end;
  }
  open.erase(0, length);
  write_(out);
}

}  // namespace quillon
