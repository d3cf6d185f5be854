#ifdef _WIN32

#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/directory_lock.h"
#include "platform/windows/utf16.h"

namespace quillon {

namespace {

constexpr unsigned kLockRetryMs = 20;

// The lock covers one byte far past any content: a lock on Windows also bars other handles from reading and
// writing the bytes it covers, and the lock file's content (if anyone ever put some there) must stay readable.
constexpr DWORD kLockedOffsetHigh = 0x7FFFFFFF;

bool TryLock(HANDLE file, DWORD& error) {
  OVERLAPPED where{};
  where.OffsetHigh = kLockedOffsetHigh;
  if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) return true;
  error = ::GetLastError();
  return false;
}

}  // namespace

DirectoryLock DirectoryLock::Acquire(const std::filesystem::path& lockFile, unsigned waitMs) {
  // The reparse point itself is opened, never what it points to, so that a link under the lock's name is refused
  // as Linux refuses it (O_NOFOLLOW).
  const HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DirectoryLock(Status::Failed, kNoHandle, LastWindowsErrorText());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) {
    const std::string reason = LastWindowsErrorText();
    ::CloseHandle(file);
    return DirectoryLock(Status::Failed, kNoHandle, reason);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    ::CloseHandle(file);
    return DirectoryLock(Status::Failed, kNoHandle, WindowsErrorText(ERROR_CANT_ACCESS_FILE));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    DWORD error = 0;
    if (TryLock(file, error)) return DirectoryLock(Status::Held, reinterpret_cast<std::intptr_t>(file), {});
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      ::CloseHandle(file);
      return DirectoryLock(Status::Failed, kNoHandle, WindowsErrorText(error));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::CloseHandle(file);
      return DirectoryLock(Status::Busy, kNoHandle, {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMs));
  }
}

void DirectoryLock::Release() {
  if (handle_ != kNoHandle) {
    const HANDLE file = reinterpret_cast<HANDLE>(handle_);
    // Closing the handle releases the lock too, but only "when resources allow"; unlocking first frees it now
    // for the next station.
    OVERLAPPED where{};
    where.OffsetHigh = kLockedOffsetHigh;
    ::UnlockFileEx(file, 0, 1, 0, &where);
    ::CloseHandle(file);
    handle_ = kNoHandle;
  }
}

}  // namespace quillon

#endif  // _WIN32
