#include "cpconfig/cp_config_files.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>

#include "platform/c_file.h"
#include "platform/text_file.h"
#include "platform/paths.h"
#include "platform/text_line_reader.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view TrimBlanks(std::string_view text) { return TrimChars(text, kBlanks); }

bool& FlagOfFile(CpConfig& config, int file) { return file == 1 ? config.cpFile1Ok : config.cpFile2Ok; }

// The longest line read whole. A line the system writes holds a key, ": " and a value of at most 49 characters;
// anything much longer cannot be a setting, and is not kept in memory.
constexpr std::size_t kCpMaxLineLength = 1024;

// No line shorter than the shortest key can hold a key.
constexpr std::size_t ShortestKeyLength() {
  std::size_t shortest = std::char_traits<char>::length(kCpKeys[0].name);
  for (const CpKeyInfo& key : kCpKeys) shortest = std::min(shortest, std::char_traits<char>::length(key.name));
  return shortest;
}
constexpr std::size_t kCpShortestKeyLength = ShortestKeyLength();

// Reads one file line by line. False when reading failed after the file was opened (the parse ends then).
bool ParseOneFile(CpConfig& config, const std::filesystem::path& path, int file, const char* name, const CpSeams& io) {
  const FilePtr stream = OpenFile(path, "rb");
  if (!stream) {
    FlagOfFile(config, file) = false;
    io.log.Appendf(0, "Warning: Failed to open file: %s.\r\n", name);
    return true;
  }
  FlagOfFile(config, file) = true;
  ConsolePrintf(io.console, "\r\nRead Chip-Probing Config file: %s\r\n", name);
  TextLineReader reader(stream.get(), kCpMaxLineLength, EndOfFileMark::EndsText);
  std::string_view line;
  while (reader.Next(line)) {
    if (reader.LastLineCut()) {
      io.prompter.ShowMessage(StrFormat("Warning: Line %u of %s is longer than %zu characters.\r\n",
                                        reader.LineNumber(), name, kCpMaxLineLength));
      FlagOfFile(config, file) = false;
      continue;
    }
    if (line.size() < kCpShortestKeyLength) continue;  // no key fits: nothing to read (and nothing to decode)
    CpLineOrigin origin;
    origin.file = file;
    origin.endOffset = reader.PositionAfter();
    origin.storedLine = line;
    origin.terminated = reader.LastLineTerminated();
    ParseCpConfigLine(config, DecodeLine(io.codePage, line), origin, io);
  }
  if (reader.ReadFailed()) {
    io.prompter.ShowMessage("Warning: Failed to open file.\r\n");
    return false;
  }
  return true;
}

// Why a text cannot be written into an 8-bit configuration file; empty when it can.
std::string RefusalOf(std::string_view text, const char* key, const char* fileName, const CodePage& codePage) {
  if (Utf8Length(text) > kCpMaxValueLength) {
    return StrFormat("Warning: Value of \"%s\" is longer than %zu characters; %s was not written.\r\n", key,
                     kCpMaxValueLength, fileName);
  }
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    return StrFormat("Warning: Value of \"%s\" holds a line end; %s was not written.\r\n", key, fileName);
  }
  if (!codePage.FromUtf8(text)) {
    return StrFormat(
        "Warning: Value of \"%s\" holds characters that 8-bit text (%s) can not hold; %s was not "
        "written.\r\n",
        key, codePage.Name().c_str(), fileName);
  }
  return {};
}

// Writes the lines of `keys` (with `valueOf` giving each key's text) into one existing file.
bool WriteOneFile(const std::filesystem::path& path, const char* fileName, std::string_view consoleLine,
                  const char* openFailure, std::span<const std::size_t> keys,
                  const std::array<std::string_view, kCpKeyCount>& valueOf, const CpSeams& io) {
  if (!CanOpenForUpdate(path)) {
    io.prompter.ShowMessage(openFailure);
    return false;
  }
  bool refused = false;
  for (const std::size_t key : keys) {
    const std::string refusal = RefusalOf(valueOf[key], kCpKeys[key].name, fileName, io.codePage);
    if (!refusal.empty()) {
      io.prompter.ShowMessage(refusal);
      refused = true;
    }
  }
  if (refused) return false;
  io.console.Print(consoleLine);
  std::string bytes;
  for (const std::size_t key : keys) {
    bytes += kCpKeys[key].name;
    bytes += ": ";
    bytes += *io.codePage.FromUtf8(valueOf[key]);
    bytes += "\r\n";
  }
  if (!ReplaceFileDurably(path, bytes)) {
    io.prompter.ShowMessage(StrFormat("Warning: Failed to write file: %s.\r\n", fileName));
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path CpFile1Path(const std::filesystem::path& cpDirectory) {
  return JoinWindowsPath(cpDirectory, kCpFile1Name);
}

std::filesystem::path CpFile2Path(const std::filesystem::path& cpDirectory) {
  return JoinWindowsPath(cpDirectory, std::string("SiteInfo\\") + kCpFile2Name);
}

std::filesystem::path SiteInfoPath(const std::filesystem::path& cpDirectory, std::string_view name) {
  return JoinWindowsPath(JoinWindowsPath(cpDirectory, "SiteInfo"), name);
}

std::optional<CpKey> CpKeyOfLine(std::string_view line) {
  for (std::size_t k = 0; k < kCpKeyCount; ++k) {
    if (line.find(kCpKeys[k].name) != std::string_view::npos) return static_cast<CpKey>(k);
  }
  return std::nullopt;
}

void ParseCpConfigLine(CpConfig& config, std::string_view line, const CpLineOrigin& origin, const CpSeams& io) {
  const std::optional<CpKey> found = CpKeyOfLine(line);
  if (!found) return;
  const std::size_t keyIndex = Index(*found);
  const char* key = kCpKeys[keyIndex].name;
  const std::size_t keyAt = line.find(key);

  // The colon is looked for in the line as read (the key's position is a position in it); CR and LF characters
  // are removed from the value only.
  const std::size_t afterKey = keyAt + std::char_traits<char>::length(key);
  const std::size_t colon = afterKey < line.size() ? line.find(':', afterKey) : std::string_view::npos;
  if (colon == std::string_view::npos) {
    io.prompter.ShowMessage(StrFormat("Warning: Syntex error - Can't find ':' in line %s!\r\n", key));
    return;
  }
  std::string cleaned(line.substr(colon + 1));
  std::erase_if(cleaned, [](char c) { return c == '\r' || c == '\n'; });
  const std::string_view value = TrimBlanks(cleaned);
  if (Utf8Length(value) > kCpMaxValueLength) {
    // Such a value could not be kept whole; a cut name or number would be a different setting.
    io.prompter.ShowMessage(
        StrFormat("Warning: Value of \"%s\" is longer than %zu characters.\r\n", key, kCpMaxValueLength));
    FlagOfFile(config, kCpKeys[keyIndex].file) = false;
    return;
  }
  config.raw[keyIndex] = std::string(value);
  // Only file 2 is cut at this line by the rolling-code write-back; a "Rollnum max" line elsewhere marks nothing.
  if (keyIndex == Index(CpKey::RollnumMax) && origin.file == 2) {
    config.rollnumTail = RollnumTail{origin.endOffset, std::string(origin.storedLine), origin.terminated};
  }
  ConsolePrintf(io.console, "%s: %s\r\n", key, config.raw[keyIndex].c_str());
}

void ParseCpConfig(CpConfig& config, const std::filesystem::path& cpDirectory, const CpSeams& io) {
  for (std::string& value : config.raw) value.clear();
  config.rollnumTail.reset();
  if (!ParseOneFile(config, CpFile1Path(cpDirectory), 1, kCpFile1Name, io)) return;
  if (!ParseOneFile(config, CpFile2Path(cpDirectory), 2, kCpFile2Name, io)) return;

  if (config.cpFile1Ok && config.cpFile2Ok) {
    for (std::size_t k = 0; k < Index(CpKey::PreviousUpdatedRollnum); ++k) {
      if (!config.raw[k].empty()) continue;
      FlagOfFile(config, kCpKeys[k].file) = false;
      io.prompter.ShowMessage(StrFormat(
          "Warning: ConfigFile_Parser() -- Missing parameter \"%s\" in the configuration file.\r\n", kCpKeys[k].name));
    }
  }
  if (config.cpFile1Ok && config.cpFile2Ok) {
    config.values = ConvertCpConfig(config.raw, io.console);
    // The verdict is in the two flags the check clears; its return value only sums them up.
    static_cast<void>(ValidateCpConfig(config.values, config.raw, config.cpFile1Ok, config.cpFile2Ok, io.prompter));
  }
}

CpWriteResult WriteCpConfig(const std::filesystem::path& cpDirectory, const CpWrittenTexts& texts, const CpSeams& io) {
  std::array<std::string_view, kCpKeyCount> valueOf{};
  for (std::size_t k = 0; k < kCpWrittenKeyCount; ++k) valueOf[k] = TrimBlanks(texts[k]);
  // "Previous updated rollnum" always receives the value written for "Next rollnum".
  valueOf[Index(CpKey::PreviousUpdatedRollnum)] = valueOf[Index(CpKey::NextRollnum)];

  static constexpr std::array<std::size_t, 2> kFile1Keys{0, 1};
  static constexpr std::array<std::size_t, 10> kFile2Keys{2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  CpWriteResult result;
  result.file1Written = WriteOneFile(
      CpFile1Path(cpDirectory), kCpFile1Name, StrFormat("\r\nWrite into Chip-Probing Config file: %s\n", kCpFile1Name),
      "Warning: Failed to open/create file: CP_Config_File1.txt.\n", kFile1Keys, valueOf, io);
  result.file2Written = WriteOneFile(CpFile2Path(cpDirectory), kCpFile2Name,
                                     StrFormat("\r\nWrite into Chip-Probing Config file: %s\r\n", kCpFile2Name),
                                     "Warning: Failed to open file: CP_Config_File2.txt.\r\n", kFile2Keys, valueOf, io);
  return result;
}

}  // namespace quillon
