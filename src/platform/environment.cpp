/*
 * Copies the variable's value out of getenv's storage, so later changes to the environment leave
 * the result alone.
 */
#include "platform/environment.h"

#ifndef _WIN32

#include <cstdlib>

namespace quillon {

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace quillon

#endif  // !_WIN32
