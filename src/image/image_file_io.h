#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Small helpers for the image file commands: opening a file by a path that may hold any characters, its length,
// and the path as UTF-8 text for the log.
namespace quillon {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` with a C stdio mode ("rb", "wb"); null when it cannot be opened.
FilePtr OpenFile(const std::filesystem::path& path, const char* mode);

// The length of an open file in bytes (the position is left at the start); nullopt when it cannot be told.
std::optional<std::uint64_t> FileLength(std::FILE* file);

// The path as UTF-8 text.
std::string PathText(const std::filesystem::path& path);

// The extension without its dot, in lower case ("HEX" and "hex" both give "hex"); empty when there is none.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace quillon
