/*
 * Next hands out lines from a chunk that Refill loads when it is used up. A line that lies whole
 * in the chunk is returned as a view into it; one that crosses chunks or exceeds the limit is
 * gathered in pending_. Both buffers are reused, which is why a returned line lasts only until the
 * following call.
 */
#include "platform/text_line_reader.h"

#include <algorithm>
#include <cstring>

namespace quillon {

namespace {
constexpr std::size_t kChunkSize = 1U << 20;
}

TextLineReader::TextLineReader(std::FILE* file, std::size_t maxLineLength, EndOfFileMark mark)
    : file_(file), maxLineLength_(maxLineLength), mark_(mark), chunk_(kChunkSize) {}

bool TextLineReader::Refill() {
  if (endOfFile_) return false;
  chunkBegin_ = 0;
  chunkEnd_ = std::fread(chunk_.data(), 1, chunk_.size(), file_);
  if (chunkEnd_ < chunk_.size()) {
    endOfFile_ = true;
    if (std::ferror(file_) != 0) readFailed_ = true;
  }
  // The chunk is cut at the mark and no further read follows, so nothing behind it is seen or
  // counted in the positions.
  if (mark_ == EndOfFileMark::EndsText) {
    if (const void* found = std::memchr(chunk_.data(), 0x1A, chunkEnd_)) {
      chunkEnd_ = static_cast<std::size_t>(static_cast<const char*>(found) - chunk_.data());
      endOfFile_ = true;
    }
  }
  return chunkEnd_ > 0;
}

void TextLineReader::AddToPending(const char* begin, std::size_t count) {
  const std::size_t keep = maxLineLength_ + 1;
  if (pending_.size() < keep) pending_.append(begin, std::min(count, keep - pending_.size()));
}

bool TextLineReader::Next(std::string_view& line) {
  positionBefore_ = positionAfter_;
  lastLineCut_ = false;
  pending_.clear();
  std::uint64_t rawLength = 0;  // characters of the line before its LF, a CR included
  char lastChar = '\0';
  bool sawNewline = false;
  for (;;) {
    if (chunkBegin_ == chunkEnd_ && !Refill()) {
      // Complete lines read before a failure are still handed out; the unfinished one is dropped.
      if (readFailed_ || rawLength == 0) return false;
      break;  // the last line has no terminator
    }
    const char* begin = chunk_.data() + chunkBegin_;
    const std::size_t available = chunkEnd_ - chunkBegin_;
    const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
    const std::size_t length = newline == nullptr ? available : static_cast<std::size_t>(newline - begin);
    if (newline != nullptr && rawLength == 0 && length <= maxLineLength_) {
      // The common case: the whole line lies in the chunk and needs no copy.
      chunkBegin_ += length + 1;
      positionAfter_ += length + 1;
      ++lineNumber_;
      lastLineTerminated_ = true;
      line = std::string_view(begin, length);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      return true;
    }
    AddToPending(begin, length);
    // Kept across chunks, since a CR may end one chunk and its LF begin the next.
    if (length > 0) lastChar = begin[length - 1];
    rawLength += length;
    chunkBegin_ += length;
    if (newline != nullptr) {
      ++chunkBegin_;
      sawNewline = true;
      break;
    }
  }
  positionAfter_ += rawLength + (sawNewline ? 1 : 0);
  lastLineTerminated_ = sawNewline;
  ++lineNumber_;
  // The CR does not count towards the limit. With a limit of 3, "abc\r" has length 3 and pending_
  // holds all four characters, so the CR is popped; "abcd\r" has length 4 and is cut to "abcd",
  // its CR never stored.
  const std::uint64_t lineLength = rawLength - (lastChar == '\r' ? 1 : 0);
  if (lineLength > maxLineLength_) {
    lastLineCut_ = true;
  } else if (lastChar == '\r') {
    pending_.pop_back();
  }
  line = pending_;
  return true;
}

}  // namespace quillon
