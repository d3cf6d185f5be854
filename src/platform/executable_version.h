#pragma once

#include <filesystem>
#include <string>

// The version an operator reads as this program's own: "MAJOR.MINOR.BUILD.REVISION". On Windows it is the file
// version in the executable's version resource, the number Explorer shows in the file's properties, so that what
// the window reports is what the installed file carries; on other systems, which keep no version in a program file,
// the version the program was built with.
namespace quillon {

// The running program's version text; empty on Windows when its executable carries no version resource.
[[nodiscard]] std::string OwnExecutableVersionText();

#ifdef _WIN32
// The fixed file version of `executable`'s version resource as "MAJOR.MINOR.BUILD.REVISION"; empty when the file
// cannot be read or carries no version resource.
[[nodiscard]] std::string ExecutableVersionText(const std::filesystem::path& executable);
#endif

}  // namespace quillon
