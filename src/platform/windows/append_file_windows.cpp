#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/append_file.h"
#include "platform/windows/utf16.h"

namespace quillon {

namespace {

// Writes all of `bytes` at the file's end, wherever another writer has moved it: an offset of all ones is the
// system's "append" (as O_APPEND on Linux). False with the system's error when a part could not be written.
bool AppendAll(HANDLE file, std::string_view bytes, DWORD& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 30));
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data() + done, chunk, &written, &atEnd)) {
      error = ::GetLastError();
      return false;
    }
    if (written == 0) {
      error = ERROR_WRITE_FAULT;
      return false;
    }
    done += written;
  }
  return true;
}

HANDLE OpenForAppend(const std::filesystem::path& path, DWORD disposition) {
  // The reparse point itself is opened, never what it names, so that a link under the name is refused below.
  return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

AppendResult AppendDurably(const std::filesystem::path& path, std::string_view header, std::string_view bytes) {
  AppendResult result;
  HANDLE file = OpenForAppend(path, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    file = OpenForAppend(path, CREATE_NEW);
    result.created = file != INVALID_HANDLE_VALUE;
  }
  if (file == INVALID_HANDLE_VALUE) {
    result.error = LastWindowsErrorText();
    return result;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) {
    result.error = LastWindowsErrorText();
    ::CloseHandle(file);
    return result;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    result.error = WindowsErrorText(ERROR_CANT_ACCESS_FILE);
    ::CloseHandle(file);
    return result;
  }
  const ULONGLONG sizeBefore = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  std::string text;
  if (sizeBefore == 0) {
    text.append(header);
  } else {
    // The last byte tells whether the file ends with a complete line.
    char lastByte = 0;
    OVERLAPPED atLast{};
    atLast.Offset = static_cast<DWORD>((sizeBefore - 1) & 0xFFFFFFFFU);
    atLast.OffsetHigh = static_cast<DWORD>((sizeBefore - 1) >> 32);
    DWORD read = 0;
    const bool readOk = ::ReadFile(file, &lastByte, 1, &read, &atLast) != 0;
    if (!readOk || read != 1) {
      result.error = readOk ? WindowsErrorText(ERROR_READ_FAULT) : LastWindowsErrorText();
      ::CloseHandle(file);
      return result;
    }
    text.append(LineEndBeforeAppend(lastByte, bytes));
  }
  text.append(bytes);
  DWORD error = 0;
  bool ok = AppendAll(file, text, error);
  if (ok && !::FlushFileBuffers(file)) {
    ok = false;
    error = ::GetLastError();
  }
  if (!ok) {
    result.error = WindowsErrorText(error);
    // A part of a line would join the next record into one unreadable line: cut back what this call added.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(sizeBefore);
    if (::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)) ::FlushFileBuffers(file);
  }
  if (!::CloseHandle(file) && ok) {
    ok = false;
    result.error = LastWindowsErrorText();
  }
  // No folder flush here: Windows cannot flush a folder; the record itself is on disk already.
  result.ok = ok;
  return result;
}

}  // namespace quillon

#endif  // _WIN32
