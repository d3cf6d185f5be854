#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "platform/operation_log.h"
#include "image/range_fields.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"

// The commands "打开文件" and "另存文件": moving the image between the buffer and the files of the format registry
// (image_formats.h), the format chosen by the file's extension in any case; the file dialog's filter is
// ImageFileFilter() (image_format_texts.h).
namespace quillon {

// What the commands work on and report to.
struct ImageCommandSeams {
  ImageBuffer& buffer;
  OperationLog& log;
  ProgressSink& progress;
  Prompter& prompter;
  Console& console;
  GridView& grid;
  RangeFields& fields;  // start-address and length boxes, set after a load
};

// Shows the file dialog: the chosen full path, or nothing when it was cancelled.
using FileChooser = std::function<std::optional<std::filesystem::path>()>;

// clang-format 14 reads an enum with an attribute as a braced initialiser: the layout is kept by hand.
// clang-format off
enum class [[nodiscard]] FileCommandResult {
  Done,       // the command ran to its end
  Cancelled,  // the dialog was cancelled; nothing happened
  Failed,     // refused or failed; the operator was told
};
// clang-format on

// Opens an image file: commits a grid edit, asks `choose` for the file, logs "Open file: … 0%" with a running
// percentage, clears the buffer and loads the file by its extension (other extensions leave the buffer as it is),
// logs the MD5 digests of the file and of the used part, shows the grid anew, sets the start address to "0000" and
// the length to the used size, and finally calls `afterLoad` (the rolling-code refresh) when given.
// A file that cannot be opened, an empty file or one beyond the 64 MiB image limit leaves the buffer untouched.
// A file that fails while it is read ends the log line with "  Error!" and leaves the buffer empty: nothing of it
// stays, so no byte of a failed file can turn up in the gaps of the next image.
FileCommandResult OpenImageFile(const ImageCommandSeams& seams, const FileChooser& choose,
                                const std::function<void()>& afterLoad = {});

// Saves the used part of the buffer: refuses an empty buffer ("No data to save.") before asking `choose` for the
// file, logs "Save file: … 0%" with a running percentage and writes the format of the extension; other extensions
// are refused without writing. Lines end with CR LF. The file is written beside the target and renamed over it only
// when complete, so a save that fails part-way (disk full, file size limit) says so and leaves the old file as it
// was, with no temporary file behind.
FileCommandResult SaveImageFile(const ImageCommandSeams& seams, const FileChooser& choose);

}  // namespace quillon
