#ifdef _WIN32

#include <windows.h>

#include "platform/folder_access.h"

namespace quillon {

bool CanCreateFilesIn(const std::filesystem::path& folder) {
  // Opening the folder for the right to add a file asks the folder's access list without creating anything; the
  // read-only mark of a Windows folder does not stop file creation, so it is not looked at.
  const std::filesystem::path asked = folder.empty() ? std::filesystem::path(L".") : folder;
  const HANDLE handle = ::CreateFileW(asked.c_str(), FILE_ADD_FILE | FILE_TRAVERSE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isFolder =
      ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  ::CloseHandle(handle);
  return isFolder;
}

}  // namespace quillon

#endif  // _WIN32
