/*
 * Judges privacy by the permission bits of the file a path leads to, following symbolic links.
 */
#include "platform/file_privacy.h"

#ifndef _WIN32

#include <system_error>

namespace quillon {

bool SharedWithOthers(const std::filesystem::path& file, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::status(file, failure);
  if (failure) {
    error = failure.message();
    return true;
  }
  // One bit is enough: 0640 gives true, 0600 false.
  const fs::perms shared = fs::perms::group_all | fs::perms::others_all;
  return (status.permissions() & shared) != fs::perms::none;
}

}  // namespace quillon

#endif  // !_WIN32
