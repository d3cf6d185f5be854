#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Appending to a record file so that what was appended survives a crash or a power cut the moment the call
// returns: the bytes go to the end of the file in one write and are flushed to stable storage; a file created by
// the call has its folder entry flushed too (where the system can flush a folder: not on Windows). A write that
// fails part-way is cut back, so that the file ends where it ended before the call.
namespace quillon {

struct [[nodiscard]] AppendResult {
  bool ok = false;
  bool created = false;  // the file did not exist before this call
  std::string error;     // the operating system's reason when not ok
};

// Appends `bytes` to `path` (created with mode 0644 when missing; a symbolic link or other reparse point under
// that name is not followed: the call fails). When the file is new or empty, `header` is written in front of the bytes
// in the same write. When the file does not end with a line end (a line torn by a crash or a power cut), the line
// end that `bytes` ends with is written in front of them, so that the torn bytes stay a line of their own instead
// of joining the appended record into one unreadable line.
[[nodiscard]] AppendResult AppendDurably(const std::filesystem::path& path, std::string_view header,
                                         std::string_view bytes);

// What goes in front of `bytes` in a file whose last byte is `lastByte`: nothing after a complete line, the rest of
// the line end of `bytes` after a lone CR (the line was cut inside its line end, so its text is whole), else the
// whole line end of `bytes` ("\r\n" or "\n"; nothing when `bytes` ends with none).
std::string_view LineEndBeforeAppend(char lastByte, std::string_view bytes);

}  // namespace quillon
