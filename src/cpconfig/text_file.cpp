#include "cpconfig/text_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace quillon {

namespace {

constexpr char kEndOfFileMark = 0x1A;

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

// Flushes the folder entry of a rename. Some file systems cannot sync a folder (EINVAL); that is no failure.
bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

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
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) return false;
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;

  std::filesystem::path temporary = target;
  temporary += ".quillon-new";
  // The temporary file must be a new file: whatever lies under its name (a link to a file elsewhere, a file left
  // by a crash) is removed, not written through.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Keep the file's permissions; its owner too where this process may set it.
  ok = ok && ::fchmod(fd, info.st_mode & 07777) == 0;
  if (ok && ::fchown(fd, info.st_uid, info.st_gid) != 0) {
    // Not allowed for an ordinary user on someone else's file; the content is what matters.
  }
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  return SyncFolder(target.parent_path());
}

}  // namespace quillon
