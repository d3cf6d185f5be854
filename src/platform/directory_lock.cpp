/*
 * Takes an flock on a lock file by polling until a deadline. Acquire returns an object in every
 * case, and its status tells whether the lock was won. The open descriptor is the lock: it moves
 * with the object, and Release closes it once, from the destructor or before a move assignment
 * replaces it.
 */
#include "platform/directory_lock.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace quillon {

#ifndef _WIN32

namespace {

constexpr unsigned kRetryMs = 20;

}  // namespace

DirectoryLock DirectoryLock::Acquire(const std::filesystem::path& lockFile, unsigned waitMs) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return DirectoryLock(Status::Failed, kNoHandle, std::strerror(errno));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DirectoryLock(Status::Held, fd, {});
    // Saved at once, because the close below may overwrite errno.
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) {
      ::close(fd);
      return DirectoryLock(Status::Failed, kNoHandle, std::strerror(error));
    }
    // Tested after a try, so waitMs 0 still makes one attempt; with 50 the tries fall at about 0,
    // 20, 40 and 60 ms.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return DirectoryLock(Status::Busy, kNoHandle, {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
  }
}

void DirectoryLock::Release() {
  if (handle_ != kNoHandle) {
    // Closing the only descriptor of the open file releases its flock.
    ::close(static_cast<int>(handle_));
    handle_ = kNoHandle;
  }
}

#endif  // !_WIN32

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : status_(other.status_), handle_(other.handle_), error_(std::move(other.error_)) {
  // Without this the source's destructor would close the descriptor that now belongs here, and the
  // lock would be lost.
  other.handle_ = kNoHandle;
  other.status_ = Status::Failed;
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  // Assigning an object to itself must not reach Release, which would give up the lock it holds.
  if (this != &other) {
    Release();
    status_ = other.status_;
    handle_ = other.handle_;
    error_ = std::move(other.error_);
    other.handle_ = kNoHandle;
    other.status_ = Status::Failed;
  }
  return *this;
}

DirectoryLock::~DirectoryLock() { Release(); }

}  // namespace quillon
