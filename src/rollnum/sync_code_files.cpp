/*
 * Looks up the sync codes that belong to a rolling code. A list's first line sets the record size
 * in bytes, and the rolling code modulo the number of records picks the line, so a short list is
 * used round and round. A list that cannot be used is reported through the prompter and gives 0.
 */
#include "rollnum/sync_code_files.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "cpconfig/cp_config_files.h"
#include "platform/c_file.h"
#include "platform/number_reader.h"
#include "platform/paths.h"

namespace quillon {

namespace {

struct ReadLine {
  std::string text;            // without its line end
  std::uint64_t consumed = 0;  // bytes read, the line end included
};

// Reads from the current position to the next LF as text mode does: the end-of-file mark 0x1A ends the text.
ReadLine ReadTextLine(std::FILE* file) {
  ReadLine line;
  // The mark 0x1A is not counted in consumed, but a line feed is.
  for (int c = std::fgetc(file); c != EOF && c != 0x1A; c = std::fgetc(file)) {
    ++line.consumed;
    if (c == '\n') break;
    line.text.push_back(static_cast<char>(c));
  }
  // Only the text loses the CR; consumed keeps it, so the record size matches the bytes on disk.
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  return line;
}

}  // namespace

// Relies on lines of equal length. With 8 digits and CR LF a record is 10 bytes; 30 bytes hold 3
// records, and rollnum 7 takes index 1 at offset 10.
std::uint32_t ReadSyncCode(const std::filesystem::path& path, std::uint32_t rollnum, Prompter& prompter) {
  const FilePtr file = OpenFile(path, "rb");
  if (!file) {
    prompter.ShowMessage("Cannot open file: " + Utf8FromPath(path));
    return 0;
  }
  std::uint64_t length = 0;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) {
    const long end = std::ftell(file.get());
    // A failed ftell returns -1 and is treated like an empty file.
    length = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  }
  if (length == 0) {
    prompter.ShowMessage("File length is 0: " + Utf8FromPath(path));
    return 0;
  }
  std::rewind(file.get());
  const ReadLine first = ReadTextLine(file.get());
  const std::uint64_t recordSize = first.consumed;
  if (recordSize == 0) {
    // Nothing readable before the end-of-file mark: there is no record size to divide by.
    prompter.ShowMessage("RF sync-code file holds no readable first line: " + Utf8FromPath(path));
    return 0;
  }
  // At least 1, as the first line is part of the measured length, so the modulo below has a valid
  // divisor.
  const std::uint64_t count = length / recordSize;
  const std::size_t codeLength = first.text.size();
  if (codeLength != 6 && codeLength != 8) {
    prompter.ShowMessage("RF synccode length is not 3 bytes and 4 bytes: " + Utf8FromPath(path));
    return 0;
  }
  const std::uint64_t index = rollnum % count;
  const std::uint64_t offset = index * recordSize;
  // fseek takes a long, so a larger offset is refused before the cast could change it.
  if (offset > static_cast<std::uint64_t>(LONG_MAX) ||
      std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
    prompter.ShowMessage("Cannot open file: " + Utf8FromPath(path));
    return 0;
  }
  const ReadLine selected = ReadTextLine(file.get());
  if (selected.text.size() < codeLength) {
    prompter.ShowMessage("RF Synccode is too short!");
    return 0;
  }
  return ParseHex32(selected.text, prompter);
}

SyncCodes LoadSyncCodes(const CpConfig& config, const std::filesystem::path& cpDirectory, Prompter& prompter) {
  SyncCodes codes;
  if (!config.cpFile2Ok) return codes;
  const std::uint32_t rollnum = config.values.nextRollnum;
  // Both lists are indexed by the same rolling code, but each wraps at its own record count.
  codes.sync4 = ReadSyncCode(SiteInfoPath(cpDirectory, config.values.sync4File), rollnum, prompter);
  codes.sync3 = ReadSyncCode(SiteInfoPath(cpDirectory, config.values.sync3File), rollnum, prompter);
  return codes;
}

}  // namespace quillon
