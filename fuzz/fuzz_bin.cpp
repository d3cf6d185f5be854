// BIN loading through the "打开文件" command, then "另存文件" of the image as BIN and as HEXBIN, each reloaded: every
// copy must hold the input's bytes, and no temporary file may stay beside the saved ones.
#include <filesystem>

#include "fuzz_support.h"
#include "image/image_file_commands.h"

using namespace quillon;

// Called by the fuzzer once per input, which may be empty. Each call starts with its own scratch
// folder, on which the file count at the end relies.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzz::FreshScratchFolder();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteBytes(folder / "in.bin", bytes);

  fuzz::QuietPrompter prompter;
  fuzz::QuietConsole console;
  fuzz::StillClock clock;
  fuzz::NoProgress progress;
  OperationLog log(clock);
  NullGridView grid;
  PlainRangeFields fields;
  // The lambda standing in for the file dialog always answers `path`, so the command runs without
  // a user.
  const auto open = [&](ImageBuffer& buffer, const std::filesystem::path& path) {
    return OpenImageFile(ImageCommandSeams{buffer, log, progress, prompter, console, grid, fields},
                         [&] { return std::optional(path); });
  };
  ImageBuffer buffer;
  const FileCommandResult opened = open(buffer, folder / "in.bin");
  // Checks both directions: a non-empty file must load and an empty one must not. The empty case
  // ends here, with nothing to save.
  FUZZ_CHECK((opened == FileCommandResult::Done) == (size > 0));
  if (size == 0) return 0;
  FUZZ_CHECK(buffer.UsedSize() == size &&
             std::string_view(reinterpret_cast<const char*>(buffer.Data()), size) == bytes);

  // Only the file name differs between the two rounds, so its extension alone selects the format.
  // Reloading into a new buffer keeps bytes of the first load from hiding a loss.
  for (const char* name : {"out.bin", "out.hexbin"}) {
    const std::filesystem::path out = folder / name;
    FUZZ_CHECK(SaveImageFile(ImageCommandSeams{buffer, log, progress, prompter, console, grid, fields},
                             [&] { return std::optional(out); }) == FileCommandResult::Done);
    ImageBuffer again;
    FUZZ_CHECK(open(again, out) == FileCommandResult::Done);
    FUZZ_CHECK(again.UsedSize() == size &&
               std::string_view(reinterpret_cast<const char*>(again.Data()), size) == bytes);
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1U : 0U;
  // Exactly in.bin, out.bin and out.hexbin; a leftover temporary file would make it four.
  FUZZ_CHECK(files == 3);
  return 0;
}
