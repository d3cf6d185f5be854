#include "platform/append_file.h"

namespace quillon {

std::string_view LineEndBeforeAppend(char lastByte, std::string_view bytes) {
  if (lastByte == '\n') return {};
  const std::string_view lineEnd = bytes.ends_with("\r\n") ? "\r\n" : bytes.ends_with('\n') ? "\n" : "";
  if (lastByte == '\r' && lineEnd == "\r\n") return "\n";
  return lineEnd;
}

}  // namespace quillon

#ifndef _WIN32

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

AppendResult AppendDurably(const std::filesystem::path& path, std::string_view header, std::string_view bytes) {
  AppendResult result;
  // Open for reading too: the last byte tells whether the file ends with a complete line.
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    result.created = fd >= 0;
  }
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = std::strerror(errno);
    ::close(fd);
    return result;
  }
  std::string text;
  if (info.st_size == 0) {
    text.append(header);
  } else {
    char lastByte = 0;
    if (::pread(fd, &lastByte, 1, info.st_size - 1) != 1) {
      result.error = std::strerror(errno);
      ::close(fd);
      return result;
    }
    text.append(LineEndBeforeAppend(lastByte, bytes));
  }
  text.append(bytes);
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) {
    result.error = std::strerror(errno);
    // A part of a line would join the next record into one unreadable line: cut back what this call added.
    if (::ftruncate(fd, info.st_size) == 0) ::fsync(fd);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    result.error = std::strerror(errno);
  }
  if (ok && result.created) {
    const int folder =
        ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      // Some file systems cannot flush a folder; the record itself is on disk already.
      ::fsync(folder);
      ::close(folder);
    }
  }
  result.ok = ok;
  return result;
}

}  // namespace quillon

#endif  // !_WIN32
