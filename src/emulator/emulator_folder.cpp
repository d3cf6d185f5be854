/*
 * Loads an emulated box from its folder and saves the chip's state back. The settings are read
 * first, because the model they name fixes how many bytes memory.bin must have; the cells follow,
 * then the lock state. A missing file is created with its default, whereas one that exists but is
 * malformed stops the load and is left as it stands. Errors travel up through the error string,
 * and the first failure ends the sequence.
 */
#include "emulator/emulator_folder.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "emulator/ini_text.h"
#include "platform/durable_file.h"
#include "platform/paths.h"

namespace quillon::emulator {

namespace {

namespace fs = std::filesystem;

bool ReadWholeFile(const fs::path& path, std::string& content, std::string& error) {
  // Binary mode keeps the cells byte for byte; a text mode that translates line ends would change
  // the length of memory.bin.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Utf8FromPath(path) + ": cannot be read";
    return false;
  }
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = Utf8FromPath(path) + ": cannot be read";
    return false;
  }
  return true;
}

// True only when the file is known not to be there: a path that cannot even be examined (too long, unreachable)
// is read, and that read reports it, rather than a default written over whatever stands there.
bool KnownMissing(const fs::path& path) {
  std::error_code error;
  // exists also returns false when the path could not be examined; only the error code tells that
  // apart from a missing file.
  return !fs::exists(path, error) && !error;
}

// Writes beside the target first and renames it over the target only when complete.
bool ReplaceFile(const fs::path& path, std::string_view content, std::string& error) {
  std::string reason;
  if (WriteFileDurably(path, content, &reason)) return true;
  error = Utf8FromPath(path) + ": cannot be written: " + reason;
  return false;
}

// Must stay readable by LoadState, which refuses any key but "locked".
std::string StateText(bool locked) {
  return std::string("# State of the emulated chip, kept between runs.\r\nlocked = ") + (locked ? "1" : "0") + "\r\n";
}

bool LoadConfig(const fs::path& folder, EmulatorConfig& config, std::string& error) {
  const fs::path path = folder / kConfigFileName;
  std::string text;
  if (KnownMissing(path)) {
    // The default text goes through the same parser below as a file read from disk, so a new
    // folder and an old one are treated alike.
    text = DefaultEmulatorIniText();
    if (!ReplaceFile(path, text, error)) return false;
  } else if (!ReadWholeFile(path, text, error)) {
    return false;
  }
  return ParseEmulatorConfig(text, Utf8FromPath(path), config, error);
}

bool LoadMemory(const fs::path& folder, ChipMemory& memory, std::string& error) {
  const fs::path path = folder / kMemoryFileName;
  if (KnownMissing(path)) {
    // Writes the cells that memory holds at this moment; they are blank when LoadEmulatorFolder
    // has just built it.
    const auto& cells = memory.Cells();
    return ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(cells.data()), cells.size()), error);
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  // Load accepts only the exact size, so a file saved for another size of chip is refused, never
  // cut or padded.
  if (!memory.Load(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
    error = Utf8FromPath(path) + ": holds " + std::to_string(bytes.size()) + " bytes, but the " +
            std::string(memory.Info().name) + " has " + std::to_string(memory.Size()) +
            " (the model changed? delete the file to start with a blank chip)";
    return false;
  }
  return true;
}

bool LoadState(const fs::path& folder, bool& locked, std::string& error) {
  const fs::path path = folder / kStateFileName;
  if (KnownMissing(path)) return ReplaceFile(path, StateText(false), error);
  std::string text;
  if (!ReadWholeFile(path, text, error)) return false;
  std::vector<IniEntry> entries;
  if (!SplitIniText(text, Utf8FromPath(path), entries, error)) return false;
  // A file without entries is accepted and leaves the value of locked as it came in.
  for (const IniEntry& entry : entries) {
    if (entry.key != "locked") {
      error = IniError(Utf8FromPath(path), entry.line, "unknown key \"" + entry.key + "\"");
      return false;
    }
    if (!ParseIniBool(entry.value, locked)) {
      error = IniError(Utf8FromPath(path), entry.line, "expected locked = 1 or 0, found \"" + entry.value + "\"");
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<LoadedBox> LoadEmulatorFolder(const fs::path& folder, std::string& error) {
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure) {
    error = Utf8FromPath(folder) + ": the folder cannot be created: " + failure.message();
    return std::nullopt;
  }
  LoadedBox box;
  if (!LoadConfig(folder, box.config, error)) return std::nullopt;
  // Replaces the memory built for the default model; this has to happen after the settings are
  // read and before the cells are loaded.
  box.memory = ChipMemory(box.config.model);
  if (!LoadChipState(folder, box.memory, box.locked, error)) return std::nullopt;
  return box;
}

bool LoadChipState(const fs::path& folder, ChipMemory& memory, bool& locked, std::string& error) {
  // Reset first, so that a state.ini without a "locked" line means unlocked, whatever the caller
  // passed in.
  locked = false;
  return LoadMemory(folder, memory, error) && LoadState(folder, locked, error);
}

bool SaveChipState(const fs::path& folder, const ChipMemory& memory, bool locked, std::string& error) {
  const auto& cells = memory.Cells();
  // state.ini is written only after memory.bin succeeded. When the second write fails, the new
  // cells are already on disk beside the old lock state.
  return ReplaceFile(folder / kMemoryFileName,
                     std::string_view(reinterpret_cast<const char*>(cells.data()), cells.size()), error) &&
         ReplaceFile(folder / kStateFileName, StateText(locked), error);
}

}  // namespace quillon::emulator
