#include "platform/text_file.h"

#include "platform/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace quillon {

namespace {

constexpr char kEndOfFileMark = 0x1A;

}  // namespace

FileBytes ReadFileBytes(const std::filesystem::path& path) {
  FileBytes result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return result;
  char buffer[8192];
  for (;;) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
    result.bytes.append(buffer, count);
    if (count < sizeof buffer) break;
  }
  result.status = std::ferror(file) != 0 ? FileReadStatus::ReadFailed : FileReadStatus::Ok;
  std::fclose(file);
  return result;
}

std::vector<TextLine> SplitTextLines(std::string_view bytes) {
  const std::size_t mark = bytes.find(kEndOfFileMark);
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  std::vector<TextLine> lines;
  std::size_t begin = 0;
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
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return safe;
}

bool CanOpenForUpdate(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;  // replaces, never creates
  return WriteFileDurably(path, bytes);
}

}  // namespace quillon
