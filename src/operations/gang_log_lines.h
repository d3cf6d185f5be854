#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The operation logs of a gang's boxes as one stream of whole lines, each beginning with "[box] ", written as soon
// as a box's line is complete, so a command line shows every box's progress while the cycle runs. A line still
// open may yet be changed (a working text or a running percentage replaced by the log's next append), so it is held
// back until its line end arrives. Appends come from the boxes' threads; lines of two boxes never mix.
namespace quillon {

class GangLogLines {
 public:
  using Writer = std::function<void(std::string_view lines)>;

  GangLogLines(std::vector<std::string> labels, Writer write);

  // What box `box`'s log did (OperationLog::Listener): its last `tailCount` characters replaced by `text`.
  void Append(std::size_t box, std::size_t tailCount, std::string_view text);
  // Writes every box's open line, ended with CR LF (at the end of a cycle).
  void Finish();

 private:
  void WriteLines(std::size_t box, std::size_t length);

  std::mutex lock_;
  std::vector<std::string> labels_;
  std::vector<std::string> open_;  // each box's text after its last line written
  Writer write_;
};

}  // namespace quillon
