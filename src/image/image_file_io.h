#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/c_file.h"

// A small helper of the image file commands: the extension that picks a file format.
namespace quillon {

// The extension without its dot, in lower case ("HEX" and "hex" both give "hex"); empty when there is none.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace quillon
