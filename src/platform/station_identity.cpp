/*
 * Asks the system for the host name and process id.
 */
#include "platform/station_identity.h"

#ifndef _WIN32

#include <unistd.h>

#include <array>

namespace quillon {

std::string StationName() {
  std::array<char, 256> name{};
  // The last byte stays zero, so the name is terminated even if cut.
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "unknown-station";
  return std::string(name.data());
}

long ProcessId() { return static_cast<long>(::getpid()); }

}  // namespace quillon

#endif  // !_WIN32
