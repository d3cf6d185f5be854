#include "platform/durable_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {

namespace {

std::string Reason(int error) { return error == 0 ? std::string("write error") : std::strerror(error); }

#ifndef _WIN32

// Flushes the folder entry of a rename. Some file systems cannot sync a folder (EINVAL); that is no failure.
bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

// A name beside the target that no other file has: the target's name, the program's mark and a random part.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target, std::uint32_t random) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".quillon-%08x.tmp", random);
  std::filesystem::path temporary = target;
  temporary += suffix;
  return temporary;
}

#endif  // !_WIN32

}  // namespace

DurableFileWriter::DurableFileWriter(std::filesystem::path target) : target_(std::move(target)) {}

DurableFileWriter::~DurableFileWriter() { Abandon(); }

bool DurableFileWriter::Fail(const char* step) { return FailWith(step, Reason(errno)); }

bool DurableFileWriter::FailWith(const char* step, const std::string& reason) {
  if (!failed_) {
    failed_ = true;
    error_ = std::string(step) + ": " + reason;
  }
  return false;
}

bool DurableFileWriter::Write(std::string_view bytes) {
  if (stream_ == nullptr || failed_) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) return Fail("write");
  return true;
}

bool DurableFileWriter::NotOpen() {
  if (!failed_) {
    failed_ = true;
    error_ = "not open";
  }
  return false;
}

bool DurableFileWriter::FlushStream() {
  if (failed_) return false;
  if (std::ferror(stream_) != 0) {
    // A writer on Stream() met an error; flushing again tells its reason.
    std::clearerr(stream_);
    errno = 0;
    std::fflush(stream_);
    return Fail("write");
  }
  return std::fflush(stream_) == 0 || Fail("write");
}

void DurableFileWriter::AbandonAfterStreamFailure() {
  Fail("write");
  Abandon();
}

#ifndef _WIN32

bool DurableFileWriter::Open() {
  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      failed_ = true;
      error_ = "not a regular file";
      return false;
    }
    // A link is followed: the file it names is replaced, and the link stays a link.
    std::error_code resolveError;
    const std::filesystem::path resolved = std::filesystem::canonical(target_, resolveError);
    if (resolveError) {
      failed_ = true;
      error_ = resolveError.message();
      return false;
    }
    target_ = resolved;
    keepMode_ = true;
    keptMode_ = info.st_mode & 07777;
    keptUid_ = info.st_uid;
    keptGid_ = info.st_gid;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary_ = TemporaryBeside(target_, static_cast<std::uint32_t>(random()));
    // A new file in any case: never written through a link or over a file that lies under the name.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      temporary_.clear();
      return Fail("cannot create a file beside it");
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
      ::close(fd);
      Abandon();
      return Fail("cannot create a file beside it");
    }
    return true;
  }
  temporary_.clear();
  errno = EEXIST;
  return Fail("cannot create a file beside it");
}

bool DurableFileWriter::Commit() {
  if (stream_ == nullptr) return NotOpen();
  bool ok = FlushStream();
  const int fd = ::fileno(stream_);
  if (ok && ::fsync(fd) != 0) ok = Fail("flush to disk");
  if (ok && keepMode_) {
    if (::fchmod(fd, static_cast<mode_t>(keptMode_)) != 0) ok = Fail("keep the permissions");
    if (ok && ::fchown(fd, static_cast<uid_t>(keptUid_), static_cast<gid_t>(keptGid_)) != 0) {
      // Not allowed for an ordinary user on someone else's file; the content is what matters.
    }
  }
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (ok && closed != 0) ok = Fail("write");
  if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) ok = Fail("replace");
  if (!ok) {
    Abandon();
    return false;
  }
  temporary_.clear();
  if (!SyncFolder(target_.parent_path())) return Fail("flush the folder to disk");
  return true;
}

void DurableFileWriter::Abandon() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

#endif  // !_WIN32

bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  DurableFileWriter writer(path);
  const bool written = writer.Open() && writer.Write(bytes) && writer.Commit();
  if (!written && error != nullptr) *error = writer.Error();
  return written;
}

void IgnoreFileSizeLimitSignal() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace quillon
