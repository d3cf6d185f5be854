/*
 * Asks access() for write and search permission together, since adding a folder entry needs both.
 */
#include "platform/folder_access.h"

#ifndef _WIN32

#include <unistd.h>

namespace quillon {

bool CanCreateFilesIn(const std::filesystem::path& folder) {
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace quillon

#endif  // !_WIN32
