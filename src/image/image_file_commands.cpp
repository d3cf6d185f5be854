#include "image/image_file_commands.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "hash/md5_hasher.h"
#include "image/image_file_io.h"
#include "image/image_formats.h"
#include "image/running_percentage.h"
#include "platform/durable_file.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// Ends the working log line of a command that stopped on the way.
FileCommandResult EndWithError(const ImageCommandContext& context) {
  context.log.Append(0, "  Error!\r\n");
  return FileCommandResult::Failed;
}

FileCommandResult Refuse(const ImageCommandContext& context, const std::string& message) {
  context.prompter.ShowMessage(message);
  return EndWithError(context);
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
  const ImageFormat* format = ImageFormatOf(path);
  RunningPercentage percentage(context.log, context.progress);
  // A file of another kind is opened without being read, as the operator's file dialog allows.
  if (format != nullptr) {
    const std::optional<std::uint64_t> length = FileLength(file.get());
    if (!length) return Refuse(context, StrFormat("Cannot read the file %s.", pathText.c_str()));
    if (*length == 0) return Refuse(context, "File is empty!");
    if (format->maxFileLength != 0 && *length > format->maxFileLength) {
      return Refuse(context, StrFormat("The file %s is larger than the 64 MiB image limit.", pathText.c_str()));
    }

    const PercentCallback report = [&percentage](int percent) { percentage.Report(percent); };
    buffer.Clear();
    if (!format->load(ImageLoad{file.get(), *length, buffer, report, context.prompter, context.console, pathText})) {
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
  const ImageFormat* format = ImageFormatOf(path);
  if (format == nullptr) return Refuse(context, "Only Hex/Bin/HexBin file suported.");

  // The new content goes beside the file and replaces it only when complete: a save that fails part-way (disk
  // full, file size limit, read-only medium) leaves the file it was to replace exactly as it was.
  DurableFileWriter writer(path);
  if (!writer.Open()) {
    return Refuse(context, StrFormat("Cannot create the file %s (%s).", pathText.c_str(), writer.Error().c_str()));
  }
  RunningPercentage percentage(context.log, context.progress);
  const PercentCallback report = [&percentage](int percent) { percentage.Report(percent); };
  const bool written = format->save(ImageSave{writer, context.buffer, report});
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
