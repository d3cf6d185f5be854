#include "image/image_formats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "image/hexbin_file.h"
#include "image/image_file_io.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// A raw binary file of `length` bytes goes into the buffer from address 0, every cell marked.
bool LoadBinary(const ImageLoad& load) {
  const auto length = static_cast<std::uint32_t>(load.length);
  // The format's row caps a binary file at the image limit, a size the buffer always takes.
  static_cast<void>(load.buffer.SetUsedSize(length));
  if (std::fread(load.buffer.MutableData(), 1, length, load.file) != length) {
    std::fill_n(load.buffer.MutableData(), length, std::uint8_t{0});
    static_cast<void>(load.buffer.SetUsedSize(0));  // shrinking cannot be refused
    load.prompter.ShowMessage(StrFormat("Cannot read the file %s.", load.pathText.c_str()));
    return false;
  }
  std::memset(load.buffer.MutableMarks(), 1, length);
  return true;
}

bool SaveBinary(const ImageSave& save) {
  return save.writer.Write(std::string_view(reinterpret_cast<const char*>(save.buffer.Data()), save.buffer.UsedSize()));
}

bool LoadHex(const ImageLoad& load) {
  return LoadIntelHex(load.file, load.length, load.buffer, load.progress, load.prompter, load.console);
}

bool SaveHex(const ImageSave& save) { return SaveIntelHex(save.writer.Stream(), save.buffer, save.progress); }

bool LoadHexBinFile(const ImageLoad& load) {
  return LoadHexBin(load.file, load.length, load.buffer, load.progress, load.prompter).has_value();
}

// The HEXBIN text goes out in pieces, so that a large image never needs its whole text in memory at once.
bool SaveHexBinFile(const ImageSave& save) {
  constexpr std::uint32_t kValuesPerPiece = 16 * 4096;
  std::string piece;
  for (std::uint32_t first = 0; first < save.buffer.UsedSize(); first += kValuesPerPiece) {
    piece.clear();
    AppendHexBinText(save.buffer, first, std::min(save.buffer.UsedSize(), first + kValuesPerPiece), piece);
    if (!save.writer.Write(piece)) return false;
  }
  return true;
}

constexpr std::array<ImageFormat, 3> kImageFormats{{
    {"hex", "Hex", "Intel HEX", 0, LoadHex, SaveHex},
    {"bin", "Bin", "binary", ImageBuffer::kMaxImageSize, LoadBinary, SaveBinary},
    {"hexbin", "HexBin", "HEXBIN", 0, LoadHexBinFile, SaveHexBinFile},
}};

}  // namespace

std::span<const ImageFormat> ImageFormats() { return kImageFormats; }

const ImageFormat* ImageFormatOf(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  for (const ImageFormat& format : kImageFormats) {
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

}  // namespace quillon
