#pragma once

#include <optional>
#include <string>

// The process's environment as UTF-8 text: on Windows the C runtime's getenv hands a value over in the ANSI code
// page (a Chinese station name or file name arrives as "??"), so the value is read from the system's own, UTF-16
// environment there.
namespace quillon {

// The value of the environment variable `name` (ASCII), in UTF-8 (on Linux its bytes as they are); nothing when the
// variable is not set or is empty.
[[nodiscard]] std::optional<std::string> EnvironmentVariable(const char* name);

}  // namespace quillon
