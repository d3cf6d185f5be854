#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

// A C stdio file closed when its owner goes, and opened by a path that may hold any characters (on Windows the
// narrow fopen could not reach a path outside the ANSI code page).
namespace quillon {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` with a C stdio mode ("rb", "wb"); null when it cannot be opened (errno tells why).
FilePtr OpenFile(const std::filesystem::path& path, const char* mode);

// The length of an open file in bytes (the position is left at the start); nullopt when it cannot be told.
[[nodiscard]] std::optional<std::uint64_t> FileLength(std::FILE* file);

}  // namespace quillon
