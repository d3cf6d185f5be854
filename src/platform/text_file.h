#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"

// The 8-bit text files shared with Windows machines (CP configuration, RF sync-code and MD5 list files): read as
// bytes, split into lines at LF with a CR right before the LF dropped, ended early by the end-of-file mark 0x1A as
// Windows text mode ends them; written with CR LF, durably.
namespace quillon {

enum class FileReadStatus { Ok, OpenFailed, ReadFailed };

struct [[nodiscard]] FileBytes {
  FileReadStatus status = FileReadStatus::OpenFailed;
  std::string bytes;
};

// The whole file, byte for byte. OpenFailed when it cannot be opened for reading, ReadFailed when reading it fails
// (for example when the path names a folder).
[[nodiscard]] FileBytes ReadFileBytes(const std::filesystem::path& path);

struct TextLine {
  std::string_view text;    // without its line end (LF, or CR LF)
  std::uint64_t begin = 0;  // byte offset of the line's first byte
  std::uint64_t end = 0;    // byte offset just after the line and its line end
  bool terminated = false;  // the line ended with LF
};

// Splits text-file bytes into lines. The text ends at the first 0x1A byte; a line end at the very end starts no
// further line.
std::vector<TextLine> SplitTextLines(std::string_view bytes);

// The line in UTF-8. Bytes the code page cannot read become "?", so a broken line can still be looked at.
std::string DecodeLine(const CodePage& codePage, std::string_view bytes);

// True when `path` names an existing file that this process may open for reading and writing (as the
// configuration writers demand before they rewrite a file; nothing is created).
[[nodiscard]] bool CanOpenForUpdate(const std::filesystem::path& path);

// Replaces the content of the existing file `path` with `bytes` so that a crash leaves either the old or the new
// content, never a cut file (WriteFileDurably, platform/durable_file.h: a sibling temporary file, flushed and
// renamed over the file, keeping its permissions; a symbolic link is followed). False when `path` names no
// regular file or any step fails; the file is then unchanged.
[[nodiscard]] bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quillon
