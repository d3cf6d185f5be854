/*
 * Joins the four numbers compiled in from build_version.h with dots; no file is read at run time.
 */
#include "platform/executable_version.h"

#ifndef _WIN32

#include "build_version.h"

namespace quillon {

std::string OwnExecutableVersionText() {
  return std::to_string(kVersionMajor) + '.' + std::to_string(kVersionMinor) + '.' + std::to_string(kVersionPatch) +
         '.' + std::to_string(kVersionTweak);
}

}  // namespace quillon

#endif  // !_WIN32
