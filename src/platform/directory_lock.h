#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// An exclusive lock that one process at a time holds on a lock file, so that stations sharing a folder take turns.
// The operating system releases it when the holder closes it or dies (flock on Linux, LockFileEx on Windows), so a
// crashed station never leaves the folder locked. Locks taken through two different DirectoryLock objects exclude each
// other even inside one process.
namespace quillon {

class DirectoryLock {
 public:
  enum class Status {
    Held,    // this object holds the lock
    Busy,    // another holder kept it for the whole wait
    Failed,  // the lock file could not be opened or locked; Error() says why
  };

  // Opens (creating it when missing) `lockFile` and takes the lock, trying again every few milliseconds for at
  // most `waitMs` milliseconds while another holder has it. A symbolic link under that name is not followed.
  [[nodiscard]] static DirectoryLock Acquire(const std::filesystem::path& lockFile, unsigned waitMs);

  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  // Releases the lock.
  ~DirectoryLock();

  Status GetStatus() const { return status_; }
  bool Held() const { return status_ == Status::Held; }
  // The operating system's reason when the status is Failed; empty otherwise.
  const std::string& Error() const { return error_; }

 private:
  DirectoryLock(Status status, std::intptr_t handle, std::string error)
      : status_(status), handle_(handle), error_(std::move(error)) {}
  void Release();

  // The open lock file: a file descriptor on Linux, a HANDLE on Windows; kNoHandle when none is held.
  static constexpr std::intptr_t kNoHandle = -1;
  Status status_ = Status::Failed;
  std::intptr_t handle_ = kNoHandle;
  std::string error_;
};

}  // namespace quillon
