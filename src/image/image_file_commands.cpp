#include "image/image_file_commands.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "hash/md5_hasher.h"
#include "image/hexbin_file.h"
#include "image/image_file_io.h"
#include "image/intel_hex.h"
#include "image/running_percentage.h"
#include "platform/durable_file.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

enum class ImageFormat { IntelHex, Binary, HexBin, Other };

ImageFormat FormatOf(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  if (extension == "hex") return ImageFormat::IntelHex;
  if (extension == "bin") return ImageFormat::Binary;
  if (extension == "hexbin") return ImageFormat::HexBin;
  return ImageFormat::Other;
}

// Ends the working log line of a command that stopped on the way.
FileCommandResult EndWithError(const ImageCommandContext& context) {
  context.log.Append(0, "  Error!\r\n");
  return FileCommandResult::Failed;
}

FileCommandResult Refuse(const ImageCommandContext& context, const std::string& message) {
  context.prompter.ShowMessage(message);
  return EndWithError(context);
}

// Reads a raw binary file of `length` bytes into the cleared buffer from address 0.
bool LoadBinary(std::FILE* file, std::uint32_t length, ImageBuffer& buffer) {
  buffer.SetUsedSize(length);
  if (std::fread(buffer.MutableData(), 1, length, file) != length) {
    std::fill_n(buffer.MutableData(), length, std::uint8_t{0});
    buffer.SetUsedSize(0);
    return false;
  }
  std::memset(buffer.MutableMarks(), 1, length);
  return true;
}

bool SaveBinary(DurableFileWriter& writer, const ImageBuffer& buffer) {
  return writer.Write(std::string_view(reinterpret_cast<const char*>(buffer.Data()), buffer.UsedSize()));
}

// Writes the HEXBIN text in pieces, so that a large image never needs its whole text in memory at once.
bool WriteHexBin(DurableFileWriter& writer, const ImageBuffer& buffer) {
  constexpr std::uint32_t kValuesPerPiece = 16 * 4096;
  std::string piece;
  for (std::uint32_t first = 0; first < buffer.UsedSize(); first += kValuesPerPiece) {
    piece.clear();
    AppendHexBinText(buffer, first, std::min(buffer.UsedSize(), first + kValuesPerPiece), piece);
    if (!writer.Write(piece)) return false;
  }
  return true;
}

// Logs the digests of the file and of the used part of the buffer.
void LogDigests(const ImageCommandContext& context, const std::filesystem::path& path) {
  Md5Hasher hasher;
  std::ifstream stream(path, std::ios::binary);
  const std::optional<std::string> fileDigest = stream ? hasher.HashFile(stream) : std::nullopt;
  if (fileDigest) {
    context.log.AppendTimestamp();
    context.log.Appendf(0, "md5(%s) = %s\r\n", PathText(path.filename()).c_str(), fileDigest->c_str());
  } else {
    context.prompter.ShowMessage(StrFormat("Cannot read the file %s.", PathText(path).c_str()));
  }
  const std::string bufferDigest = hasher.HashBuffer(context.buffer.Data(), context.buffer.UsedSize());
  context.log.AppendTimestamp();
  context.log.Appendf(0, "md5(buffer) = %s\r\n", bufferDigest.c_str());
}

}  // namespace

FileCommandResult OpenImageFile(const ImageCommandContext& context, const FileChooser& choose,
                                const std::function<void()>& afterLoad) {
  context.progress.SetPosition(0);
  context.grid.EndEdit(true);
  const std::optional<std::filesystem::path> chosen = choose();
  if (!chosen) return FileCommandResult::Cancelled;
  const std::filesystem::path& path = *chosen;
  const std::string pathText = PathText(path);

  context.log.AppendTimestamp();
  context.log.Appendf(0, "Open file: %s ...   0%%", pathText.c_str());
  ImageBuffer& buffer = context.buffer;
  const std::uint32_t oldSize = buffer.UsedSize();

  std::error_code ignored;
  FilePtr file = std::filesystem::is_directory(path, ignored) ? nullptr : OpenFile(path, "rb");
  if (!file) return Refuse(context, StrFormat("Cannot open the file %s.", pathText.c_str()));
  const ImageFormat format = FormatOf(path);
  RunningPercentage percentage(context.log, context.progress);
  if (format != ImageFormat::Other) {
    const std::optional<std::uint64_t> length = FileLength(file.get());
    if (!length) return Refuse(context, StrFormat("Cannot read the file %s.", pathText.c_str()));
    if (*length == 0) return Refuse(context, "File is empty!");
    if (format == ImageFormat::Binary && *length > ImageBuffer::kMaxImageSize) {
      return Refuse(context, StrFormat("The file %s is larger than the 64 MiB image limit.", pathText.c_str()));
    }

    const PercentCallback report = [&percentage](int percent) { percentage.Report(percent); };
    buffer.Clear();
    bool loaded = false;
    switch (format) {
      case ImageFormat::IntelHex:
        loaded = LoadIntelHex(file.get(), *length, buffer, report, context.prompter, context.console);
        break;
      case ImageFormat::Binary:
        loaded = LoadBinary(file.get(), static_cast<std::uint32_t>(*length), buffer);
        if (!loaded) context.prompter.ShowMessage(StrFormat("Cannot read the file %s.", pathText.c_str()));
        break;
      case ImageFormat::HexBin:
        loaded = LoadHexBin(file.get(), *length, buffer, report, context.prompter).has_value();
        break;
      case ImageFormat::Other:
        break;
    }
    if (!loaded) {
      // The grid must not go on showing the image that was just cleared.
      context.grid.RefreshCells(0, std::max(oldSize, ImageBuffer::kInitialSize));
      return EndWithError(context);
    }
  }
  file.reset();
  percentage.Finish();

  LogDigests(context, path);
  context.grid.RefreshCells(0, std::max(oldSize, buffer.UsedSize()));
  context.fields.SetStartAddressText("0000");
  ShowLength(context.fields, buffer.UsedSize());
  if (afterLoad) afterLoad();
  return FileCommandResult::Done;
}

FileCommandResult SaveImageFile(const ImageCommandContext& context, const FileChooser& choose) {
  context.progress.SetPosition(0);
  context.grid.EndEdit(true);
  if (context.buffer.UsedSize() == 0) {
    context.prompter.ShowMessage("No data to save.");
    return FileCommandResult::Failed;
  }
  const std::optional<std::filesystem::path> chosen = choose();
  if (!chosen) return FileCommandResult::Cancelled;
  const std::filesystem::path& path = *chosen;
  const std::string pathText = PathText(path);

  context.log.AppendTimestamp();
  context.log.Appendf(0, "Save file: %s ...   0%%", pathText.c_str());
  const ImageFormat format = FormatOf(path);
  if (format == ImageFormat::Other) return Refuse(context, "Only Hex/Bin/HexBin file suported.");

  // The new content goes beside the file and replaces it only when complete: a save that fails part-way (disk
  // full, file size limit, read-only medium) leaves the file it was to replace exactly as it was.
  DurableFileWriter writer(path);
  if (!writer.Open()) {
    return Refuse(context, StrFormat("Cannot create the file %s (%s).", pathText.c_str(), writer.Error().c_str()));
  }
  RunningPercentage percentage(context.log, context.progress);
  bool written = false;
  switch (format) {
    case ImageFormat::IntelHex:
      written =
          SaveIntelHex(writer.Stream(), context.buffer, [&percentage](int percent) { percentage.Report(percent); });
      break;
    case ImageFormat::Binary:
      written = SaveBinary(writer, context.buffer);
      break;
    case ImageFormat::HexBin:
      written = WriteHexBin(writer, context.buffer);
      break;
    case ImageFormat::Other:
      break;
  }
  // A writer that stopped on its own never lets its part of the text replace the file.
  if (!written) writer.AbandonAfterStreamFailure();
  if (!written || !writer.Commit()) {
    return Refuse(context, StrFormat("Cannot write the file %s (%s); the file was left as it was.", pathText.c_str(),
                                     writer.Error().empty() ? "write error" : writer.Error().c_str()));
  }
  percentage.Finish();
  return FileCommandResult::Done;
}

}  // namespace quillon
