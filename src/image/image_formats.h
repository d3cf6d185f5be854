#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "image/image_buffer.h"
#include "image/intel_hex.h"
#include "platform/console.h"
#include "platform/durable_file.h"
#include "platform/prompter.h"

// The image file formats, one shape for all: load a file into the cleared buffer, save the buffer's used part
// through a durable writer. Each reports its failures itself (message boxes naming the line, console traces) and
// returns false; the file commands then end the log line with "  Error!". The format is chosen by the file's
// extension from one registry; a new format is a new row there.
namespace quillon {

struct ImageLoad {
  std::FILE* file;       // open for reading, at its start
  std::uint64_t length;  // its length in bytes (not 0)
  ImageBuffer& buffer;   // cleared by the caller
  const PercentCallback& progress;
  Prompter& prompter;
  Console& console;
  const std::string& pathText;  // the file, for messages
};

struct ImageSave {
  DurableFileWriter& writer;  // opened; the caller commits or abandons
  const ImageBuffer& buffer;  // its used part is saved
  const PercentCallback& progress;
};

struct ImageFormat {
  const char* extension;        // lower case, without the dot
  const char* label;            // its short name in the file dialog's filter and messages ("Hex Files (*.hex)")
  const char* description;      // what the file holds, for help texts ("Intel HEX")
  std::uint64_t maxFileLength;  // longer files are refused before anything is read (0: the format's own checks)
  bool (*load)(const ImageLoad& load);
  bool (*save)(const ImageSave& save);
};

// Every format, in the order the file dialog and the help texts list them.
std::span<const ImageFormat> ImageFormats();

// The format of `path` by the extension of one of the rows, in any case; nullptr for any other.
const ImageFormat* ImageFormatOf(const std::filesystem::path& path);

}  // namespace quillon
