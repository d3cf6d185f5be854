#pragma once

#include <filesystem>

// Whether this process may create files in a folder (as a replace through a temporary file beside the target
// needs), asked of the operating system before anything is written.
namespace quillon {

[[nodiscard]] bool CanCreateFilesIn(const std::filesystem::path& folder);

}  // namespace quillon
