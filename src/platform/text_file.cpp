/*
 * Reads whole files as bytes, splits them into lines with their byte offsets, and decodes single
 * lines to UTF-8. It also tests whether a file can be opened for update and replaces existing
 * files.
 */
#include "platform/text_file.h"

#include "platform/c_file.h"
#include "platform/durable_file.h"

#include <algorithm>
#include <cstdio>

#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillon {

namespace {

constexpr char kEndOfFileMark = 0x1A;

}  // namespace

FileBytes ReadFileBytes(const std::filesystem::path& path) {
  FileBytes result;
  const FilePtr file = OpenFile(path, "rb");
  if (file == nullptr) {
#ifdef _WIN32
    // Linux opens a folder and fails to read it; Windows refuses to open it. Both are a failed read.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) result.status = FileReadStatus::ReadFailed;
#endif
    return result;
  }
  char buffer[8192];
  for (;;) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
    result.bytes.append(buffer, count);
    // A short count means end of file or an error; ferror below tells which. Bytes read before an
    // error stay in the result.
    if (count < sizeof buffer) break;
  }
  result.status = std::ferror(file.get()) != 0 ? FileReadStatus::ReadFailed : FileReadStatus::Ok;
  return result;
}

std::vector<TextLine> SplitTextLines(std::string_view bytes) {
  // The mark and everything after it are dropped.
  const std::size_t mark = bytes.find(kEndOfFileMark);
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  std::vector<TextLine> lines;
  std::size_t begin = 0;
  // "a\r\nb" gives "a" with offsets 0 to 3, terminated, and "b" with 3 to 4, not terminated. A
  // final LF adds no empty line after it.
  while (begin < bytes.size()) {
    const std::size_t lf = bytes.find('\n', begin);
    TextLine line;
    line.begin = begin;
    if (lf == std::string_view::npos) {
      line.text = bytes.substr(begin);
      line.end = bytes.size();
      begin = bytes.size();
    } else {
      std::size_t textEnd = lf;
      // Takes off a single CR; the first test keeps the index from wrapping when the text starts
      // with LF.
      if (textEnd > begin && bytes[textEnd - 1] == '\r') --textEnd;
      line.text = bytes.substr(begin, textEnd - begin);
      line.end = lf + 1;
      line.terminated = true;
      begin = lf + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string DecodeLine(const CodePage& codePage, std::string_view bytes) {
  // ASCII reads the same in every 8-bit code page: no conversion needed for the common line.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(bytes);
  }
  if (auto text = codePage.ToUtf8(bytes)) return std::move(*text);
  std::string safe(bytes);
  for (char& c : safe) {
    // One "?" for each byte, not each character, so the length stays the same.
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return safe;
}

#ifndef _WIN32

bool CanOpenForUpdate(const std::filesystem::path& path) {
  // Neither O_CREAT nor O_TRUNC: a missing file stays missing and an existing one keeps its
  // contents.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

#endif  // !_WIN32

bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  // A failed status query also ends here with false.
  if (!std::filesystem::is_regular_file(path, error)) return false;  // replaces, never creates
  return WriteFileDurably(path, bytes);
}

}  // namespace quillon
