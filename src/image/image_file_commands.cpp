#include "image/image_file_commands.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "hash/md5_hasher.h"
#include "image/image_file_io.h"
#include "image/image_format_texts.h"
#include "image/image_formats.h"
#include "image/running_percentage.h"
#include "platform/durable_file.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// Ends the working log line of a command that stopped on the way.
FileCommandResult EndWithError(const ImageCommandSeams& seams) {
  seams.log.Append(0, "  Error!\r\n");
  return FileCommandResult::Failed;
}

FileCommandResult Refuse(const ImageCommandSeams& seams, const std::string& message) {
  seams.prompter.ShowMessage(message);
  return EndWithError(seams);
}

// Logs the digests of the file and of the used part of the buffer.
void LogDigests(const ImageCommandSeams& seams, const std::filesystem::path& path) {
  Md5Hasher hasher;
  std::ifstream stream(path, std::ios::binary);
  const std::optional<std::string> fileDigest = stream ? hasher.HashFile(stream) : std::nullopt;
  if (fileDigest) {
    seams.log.AppendTimestamp();
    seams.log.Appendf(0, "md5(%s) = %s\r\n", Utf8FromPath(path.filename()).c_str(), fileDigest->c_str());
  } else {
    seams.prompter.ShowMessage(StrFormat("Cannot read the file %s.", Utf8FromPath(path).c_str()));
  }
  const std::string bufferDigest = hasher.HashBuffer(seams.buffer.Data(), seams.buffer.UsedSize());
  seams.log.AppendTimestamp();
  seams.log.Appendf(0, "md5(buffer) = %s\r\n", bufferDigest.c_str());
}

}  // namespace

FileCommandResult OpenImageFile(const ImageCommandSeams& seams, const FileChooser& choose,
                                const std::function<void()>& afterLoad) {
  seams.progress.SetPosition(0);
  seams.grid.EndEdit(true);
  const std::optional<std::filesystem::path> chosen = choose();
  if (!chosen) return FileCommandResult::Cancelled;
  const std::filesystem::path& path = *chosen;
  const std::string pathText = Utf8FromPath(path);

  seams.log.AppendTimestamp();
  seams.log.Appendf(0, "Open file: %s ...   0%%", pathText.c_str());
  ImageBuffer& buffer = seams.buffer;
  const std::uint32_t oldSize = buffer.UsedSize();

  std::error_code ignored;
  FilePtr file = std::filesystem::is_directory(path, ignored) ? nullptr : OpenFile(path, "rb");
  if (!file) return Refuse(seams, StrFormat("Cannot open the file %s.", pathText.c_str()));
  const ImageFormat* format = ImageFormatOf(path);
  RunningPercentage percentage(seams.log, seams.progress);
  // A file of another kind is opened without being read, as the operator's file dialog allows.
  if (format != nullptr) {
    const std::optional<std::uint64_t> length = FileLength(file.get());
    if (!length) return Refuse(seams, StrFormat("Cannot read the file %s.", pathText.c_str()));
    if (*length == 0) return Refuse(seams, "File is empty!");
    if (format->maxFileLength != 0 && *length > format->maxFileLength) {
      return Refuse(seams, StrFormat("The file %s is larger than the 64 MiB image limit.", pathText.c_str()));
    }

    const PercentCallback report = [&percentage](int percent) { percentage.Report(percent); };
    buffer.Clear();
    if (!format->load(ImageLoad{file.get(), *length, buffer, report, seams.prompter, seams.console, pathText})) {
      // The grid must not go on showing the image that was just cleared.
      seams.grid.RefreshCells(0, std::max(oldSize, ImageBuffer::kInitialSize));
      return EndWithError(seams);
    }
  }
  file.reset();
  percentage.Finish();

  LogDigests(seams, path);
  seams.grid.RefreshCells(0, std::max(oldSize, buffer.UsedSize()));
  seams.fields.SetStartAddressText("0000");
  ShowLength(seams.fields, buffer.UsedSize());
  if (afterLoad) afterLoad();
  return FileCommandResult::Done;
}

FileCommandResult SaveImageFile(const ImageCommandSeams& seams, const FileChooser& choose) {
  seams.progress.SetPosition(0);
  seams.grid.EndEdit(true);
  if (seams.buffer.UsedSize() == 0) {
    seams.prompter.ShowMessage("No data to save.");
    return FileCommandResult::Failed;
  }
  const std::optional<std::filesystem::path> chosen = choose();
  if (!chosen) return FileCommandResult::Cancelled;
  const std::filesystem::path& path = *chosen;
  const std::string pathText = Utf8FromPath(path);

  seams.log.AppendTimestamp();
  seams.log.Appendf(0, "Save file: %s ...   0%%", pathText.c_str());
  const ImageFormat* format = ImageFormatOf(path);
  if (format == nullptr) return Refuse(seams, UnsupportedImageFormatMessage());

  // The new content goes beside the file and replaces it only when complete: a save that fails part-way (disk
  // full, file size limit, read-only medium) leaves the file it was to replace exactly as it was.
  DurableFileWriter writer(path);
  if (!writer.Open()) {
    return Refuse(seams, StrFormat("Cannot create the file %s (%s).", pathText.c_str(), writer.Error().c_str()));
  }
  RunningPercentage percentage(seams.log, seams.progress);
  const PercentCallback report = [&percentage](int percent) { percentage.Report(percent); };
  const bool written = format->save(ImageSave{writer, seams.buffer, report});
  // A writer that stopped on its own never lets its part of the text replace the file.
  if (!written) writer.AbandonAfterStreamFailure();
  if (!written || !writer.Commit()) {
    return Refuse(seams, StrFormat("Cannot write the file %s (%s); the file was left as it was.", pathText.c_str(),
                                   writer.Error().empty() ? "write error" : writer.Error().c_str()));
  }
  percentage.Finish();
  return FileCommandResult::Done;
}

}  // namespace quillon
