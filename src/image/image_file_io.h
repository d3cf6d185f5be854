#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/c_file.h"

// Small helpers for the image file commands: a file's length, the path as UTF-8 text for the log, its extension.
namespace quillon {

// The path as UTF-8 text.
std::string PathText(const std::filesystem::path& path);

// The extension without its dot, in lower case ("HEX" and "hex" both give "hex"); empty when there is none.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace quillon
