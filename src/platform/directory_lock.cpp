#include "platform/directory_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace quillon {

namespace {

constexpr unsigned kRetryMs = 20;

}  // namespace

DirectoryLock DirectoryLock::Acquire(const std::filesystem::path& lockFile, unsigned waitMs) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return DirectoryLock(Status::Failed, -1, std::strerror(errno));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DirectoryLock(Status::Held, fd, {});
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) {
      ::close(fd);
      return DirectoryLock(Status::Failed, -1, std::strerror(error));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return DirectoryLock(Status::Busy, -1, {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
  }
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : status_(other.status_), fd_(other.fd_), error_(std::move(other.error_)) {
  other.fd_ = -1;
  other.status_ = Status::Failed;
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    Release();
    status_ = other.status_;
    fd_ = other.fd_;
    error_ = std::move(other.error_);
    other.fd_ = -1;
    other.status_ = Status::Failed;
  }
  return *this;
}

DirectoryLock::~DirectoryLock() { Release(); }

void DirectoryLock::Release() {
  if (fd_ >= 0) {
    // Closing the only descriptor of the open file releases its flock.
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace quillon
