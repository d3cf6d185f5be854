#ifdef _WIN32

#include "platform/file_privacy.h"

namespace quillon {

bool SharedWithOthers(const std::filesystem::path&, std::string&) {
  // The permission bits the standard library reports on Windows are made up from the read-only mark; the file's
  // access list decides who reads it, and libpq does not look at it either.
  return false;
}

}  // namespace quillon

#endif  // _WIN32
