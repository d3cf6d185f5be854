#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads a text file line by line in large chunks. A line ends with LF or CR LF (both are taken off); the last line
// may lack its end. Lines longer than the reader's limit are cut: the first limit + 1 characters are kept (so the
// caller sees that the line is too long) and the rest of the line is skipped without being stored. Memory stays at
// one chunk and one limit, whatever the file holds.
namespace quillon {

// Whether the byte 0x1A ends the text, as Windows text mode reads the 8-bit text files shared with Windows machines.
enum class EndOfFileMark { Ignored, EndsText };

class TextLineReader {
 public:
  TextLineReader(std::FILE* file, std::size_t maxLineLength, EndOfFileMark mark = EndOfFileMark::Ignored);

  // The next line, valid until the following call; false at the end of the file or on a read error.
  [[nodiscard]] bool Next(std::string_view& line);
  // True when the last line was longer than the limit (and was cut).
  bool LastLineCut() const { return lastLineCut_; }
  // True when the last line ended with LF (only the file's last line can lack it).
  bool LastLineTerminated() const { return lastLineTerminated_; }
  // Byte offsets in the file before and after the last line (after its terminator).
  std::uint64_t PositionBefore() const { return positionBefore_; }
  std::uint64_t PositionAfter() const { return positionAfter_; }
  // One-based number of the last line.
  std::uint32_t LineNumber() const { return lineNumber_; }
  bool ReadFailed() const { return readFailed_; }

 private:
  [[nodiscard]] bool Refill();
  // Adds a piece of the line being assembled across chunks, keeping at most limit + 1 characters.
  void AddToPending(const char* begin, std::size_t count);

  std::FILE* file_;
  std::size_t maxLineLength_;
  EndOfFileMark mark_;
  std::vector<char> chunk_;
  std::size_t chunkBegin_ = 0;  // first unread byte in chunk_
  std::size_t chunkEnd_ = 0;    // one past the last valid byte in chunk_
  bool endOfFile_ = false;
  bool readFailed_ = false;
  std::string pending_;
  bool lastLineCut_ = false;
  bool lastLineTerminated_ = false;
  std::uint64_t positionBefore_ = 0;
  std::uint64_t positionAfter_ = 0;
  std::uint32_t lineNumber_ = 0;
};

}  // namespace quillon
