#pragma once

#include <filesystem>
#include <string>

// Whether a file that holds a secret (a password file) is kept to its owner. As libpq does for its password file,
// a file that the group or others may read is refused: anyone else on the station could read the password.
namespace quillon {

// True when the file's permission bits let its group or others read or write it; `error` is set when they could
// not be read at all (then the result is true, as nothing shows the file private). On Windows, whose access lists
// the bits do not show, always false (libpq does not check there either).
[[nodiscard]] bool SharedWithOthers(const std::filesystem::path& file, std::string& error);

}  // namespace quillon
