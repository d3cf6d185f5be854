#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "platform/durable_file.h"
#include "platform/windows/utf16.h"

namespace quillon {

namespace {

// The marks a replaced file keeps. Read-only is not among them: a read-only target refuses the replace itself.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A name beside the target that no other file has: the target's name, the program's mark and a random part.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, std::uint32_t random) {
  wchar_t suffix[32];
  std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".quillon-%08x.tmp", random);
  std::filesystem::path temporary = target;
  temporary += suffix;
  return temporary;
}

// The file a link names, as the system resolves it; empty (with the reason) when it cannot be resolved.
std::filesystem::path ResolvedTarget(const std::filesystem::path& link, std::string& reason) {
  const HANDLE file = ::CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = LastWindowsErrorText();
    return {};
  }
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
  if (length >= name.size()) {
    name.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
  }
  if (length == 0 || length >= name.size()) reason = LastWindowsErrorText();
  ::CloseHandle(file);
  if (!reason.empty()) return {};
  name.resize(length);
  return std::filesystem::path(name);
}

// Windows' rename refuses an existing target; this one replaces it, and write-through returns only when the new
// folder entry is on disk (a folder cannot be flushed on its own here). A file that another program or thread holds
// open cannot be replaced: a reader of the old version (another box's thread of this program, a virus scanner, an
// editor) usually lets go within moments, so a refused replace is tried again for a while before it counts as
// failed. False with the system's last error when it never succeeds.
bool ReplaceTarget(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  constexpr int kAttempts = 100;
  constexpr DWORD kPauseMs = 20;  // up to two seconds in all
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!held || attempt == kAttempts) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(kPauseMs);
  }
}

}  // namespace

bool DurableFileWriter::Open() {
  const DWORD attributes = ::GetFileAttributesW(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      // A link is followed: the file it names is replaced, and the link stays a link.
      std::string reason;
      std::filesystem::path resolved = ResolvedTarget(target_, reason);
      if (resolved.empty()) {
        failed_ = true;
        error_ = reason;
        return false;
      }
      target_ = std::move(resolved);
    }
    const DWORD named = ::GetFileAttributesW(target_.c_str());
    if (named == INVALID_FILE_ATTRIBUTES || (named & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      failed_ = true;
      error_ = "not a regular file";
      return false;
    }
    keepMode_ = true;
    keptMode_ = named & kKeptAttributes;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, static_cast<std::uint32_t>(random()));
    // A new file in any case: never written through a link or over a file that lies under the name.
    const HANDLE file = ::CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      temporary_.clear();
      return FailWith("cannot create a file beside it", WindowsErrorText(error));
    }
    // Binary mode: the writers' bytes reach the disk as they are, with no CR added before an LF.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (fd < 0) {
      ::CloseHandle(file);
      Abandon();
      return Fail("cannot create a file beside it");
    }
    stream_ = ::_fdopen(fd, "wb");
    if (stream_ == nullptr) {
      ::_close(fd);
      Abandon();
      return Fail("cannot create a file beside it");
    }
    return true;
  }
  temporary_.clear();
  return FailWith("cannot create a file beside it", WindowsErrorText(ERROR_FILE_EXISTS));
}

bool DurableFileWriter::Commit() {
  if (stream_ == nullptr) return NotOpen();
  bool ok = FlushStream();
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream_)));
  if (ok && !::FlushFileBuffers(file)) ok = FailWith("flush to disk", LastWindowsErrorText());
  if (ok && keepMode_ && keptMode_ != 0) {
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    basic.FileAttributes = keptMode_;
    if (!::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) {
      ok = FailWith("keep the file's attributes", LastWindowsErrorText());
    }
  }
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (ok && closed != 0) ok = Fail("write");
  if (ok && !ReplaceTarget(temporary_, target_)) ok = FailWith("replace", LastWindowsErrorText());
  if (!ok) {
    Abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

void DurableFileWriter::Abandon() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::DeleteFileW(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace quillon

#endif  // _WIN32
