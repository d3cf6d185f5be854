#include "hash/cp_hash_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_keys.h"
#include "platform/text_file.h"
#include "hash/md5_hasher.h"
#include "hash/md5_list.h"
#include "platform/c_file.h"
#include "platform/durable_file.h"
#include "platform/paths.h"
#include "platform/text_line_reader.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// A code line holds 6 or 8 digits; longer lines are only looked at as far as a message quotes them.
constexpr std::size_t kMaxCodeLineLength = 64;
// The largest MD5 list of CP_Config_File2.txt that is read whole to be rewritten.
constexpr std::size_t kMaxFile2HashListBytes = 1024 * 1024;
// Messages quote at most this much of a line.
constexpr std::size_t kCodeLineQuoteLength = 40;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsAbsoluteName(std::string_view name) {
  return name.find(':') != std::string_view::npos || (!name.empty() && (name.front() == '\\' || name.front() == '/'));
}

std::string WithMd5Extension(std::string_view name) {
  const std::size_t componentStart =
      name.find_last_of("\\/") == std::string_view::npos ? 0 : name.find_last_of("\\/") + 1;
  const std::size_t dot = name.rfind('.');
  const std::size_t stemEnd = (dot != std::string_view::npos && dot >= componentStart) ? dot : name.size();
  return std::string(name.substr(0, stemEnd)) + ".md5";
}

// The name an entry's files go by: fixed for the two configuration files, typed for the others.
std::string EntryName(CpHashEntry entry, std::string_view typed) {
  if (entry == CpHashEntry::File1) return kCpFile1Name;
  if (entry == CpHashEntry::File2) return kCpFile2Name;
  return std::string(typed);
}

std::filesystem::path HashFolder(const std::filesystem::path& cpDirectory) {
  return JoinWindowsPath(cpDirectory, "Hash");
}

// The entry's hash file, or a refusal shown in its status and as a message.
std::optional<std::filesystem::path> HashFileOrRefuse(const std::filesystem::path& cpDirectory, CpHashEntry entry,
                                                      const std::string& name, TextTarget& status,
                                                      const CpHashSeams& seams) {
  auto path = CpHashFilePath(cpDirectory, entry, name);
  if (!path) {
    ShowText(status, "X, 0s");
    seams.prompter.ShowMessage(StrFormat("Hash file refused: \"%s\" would lie outside the Hash folder: \r\n\r\n%s",
                                         name.c_str(), Utf8FromPath(HashFolder(cpDirectory)).c_str()));
  }
  return path;
}

bool IsBlockListEntry(CpHashEntry entry) { return entry == CpHashEntry::Firmware; }

int CodeBytesOf(CpHashEntry entry) {
  if (entry == CpHashEntry::Sync4) return 4;
  if (entry == CpHashEntry::Sync3) return 3;
  return 0;
}

std::string TypedName(CpHashEntry entry, CpHashPanel& panel) {
  return (entry == CpHashEntry::File1 || entry == CpHashEntry::File2) ? std::string() : panel.FileNameOf(entry);
}

// How a message names an entry: the fixed file, or the key and the typed name.
std::string EntryLabel(CpHashEntry entry, const std::string& name) {
  switch (entry) {
    case CpHashEntry::File1:
      return kCpFile1Name;
    case CpHashEntry::File2:
      return std::string("SiteInfo\\") + kCpFile2Name;
    case CpHashEntry::Firmware:
      return StrFormat("\"%s\" (%s)", KeyName(CpKey::FirmwareFile), name.c_str());
    case CpHashEntry::Sync4:
      return StrFormat("\"%s\" (%s)", KeyName(CpKey::Sync4File), name.c_str());
    case CpHashEntry::Sync3:
      break;
  }
  return StrFormat("\"%s\" (%s)", KeyName(CpKey::Sync3File), name.c_str());
}

// Hash file names compared as Windows compares them (letter case aside), since the CP set is shared with Windows
// machines, where "KV5512.md5" and "kv5512.md5" are one file.
bool SameHashFile(const std::filesystem::path& first, const std::filesystem::path& second) {
  // In the system's own characters, so that a Chinese name is not first squeezed through the C runtime's code page.
  using Native = std::filesystem::path::value_type;
  const std::string a = Utf8FromPath(std::filesystem::path(first.generic_string<Native>()));
  const std::string b = Utf8FromPath(std::filesystem::path(second.generic_string<Native>()));
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The earlier entry of the panel whose hash file `entry` would share, if any. The earlier entry keeps the file, so
// that generation never overwrites a list another entry depends on; entries without a name take no part.
std::optional<CpHashEntry> ClashingEarlierEntry(const std::filesystem::path& cpDirectory, CpHashEntry entry,
                                                const std::filesystem::path& hashPath, CpHashPanel& panel) {
  for (const CpHashEntry earlier : kCpHashEntries) {
    if (earlier == entry) break;
    const std::string name = EntryName(earlier, TypedName(earlier, panel));
    if (name.empty()) continue;
    const auto earlierPath = CpHashFilePath(cpDirectory, earlier, name);
    if (earlierPath && SameHashFile(*earlierPath, hashPath)) return earlier;
  }
  return std::nullopt;
}

// Runs one checked entry: refused when its hash file is an earlier entry's, else the format check where it has
// one, then the list. True when all succeeded.
bool RunEntry(const std::filesystem::path& cpDirectory, CpHashEntry entry, CpHashPanel& panel, ListMode mode,
              const CpHashSeams& seams) {
  TextTarget& status = panel.StatusOf(entry);
  const std::string name = EntryName(entry, TypedName(entry, panel));
  const std::optional<std::filesystem::path> hashPath = HashFileOrRefuse(cpDirectory, entry, name, status, seams);
  if (!hashPath) return false;
  if (!name.empty()) {
    if (const auto earlier = ClashingEarlierEntry(cpDirectory, entry, *hashPath, panel)) {
      ShowText(status, "X, 0s");
      const std::string later = EntryLabel(entry, name);
      seams.prompter.ShowMessage(StrFormat(
          "Hash file clash: %s and %s map to the same hash file: \r\n\r\n%s\r\n\r\n%s",
          EntryLabel(*earlier, EntryName(*earlier, TypedName(*earlier, panel))).c_str(), later.c_str(),
          hashPath->string().c_str(),
          (mode == ListMode::Generate ? "No hash file was written for " + later + "; rename one of the two files."
                                      : later + " cannot be verified; rename one of the two files.")
              .c_str()));
      return false;
    }
  }
  const std::filesystem::path dataPath = CpHashDataPath(cpDirectory, entry, name);
  if (const int codeBytes = CodeBytesOf(entry); codeBytes != 0) {
    if (CheckCodeListFormat(dataPath, codeBytes, status, seams) == 0) return false;
  }
  const ListRunSeams listSeams{status, seams.prompter, seams.clock, seams.codePage};
  const std::uint32_t units = IsBlockListEntry(entry) ? RunBlockList(dataPath, *hashPath, mode, listSeams)
                                                      : RunLineList(dataPath, *hashPath, mode, listSeams);
  return units != 0;
}

}  // namespace

std::filesystem::path CpHashDataPath(const std::filesystem::path& cpDirectory, CpHashEntry entry,
                                     std::string_view name) {
  switch (entry) {
    case CpHashEntry::File1:
      return CpFile1Path(cpDirectory);
    case CpHashEntry::File2:
      return CpFile2Path(cpDirectory);
    case CpHashEntry::Firmware:
      return JoinWindowsPath(cpDirectory, name);
    case CpHashEntry::Sync4:
    case CpHashEntry::Sync3:
      break;
  }
  return SiteInfoPath(cpDirectory, name);
}

std::optional<std::filesystem::path> CpHashFilePath(const std::filesystem::path& cpDirectory, CpHashEntry entry,
                                                    std::string_view name) {
  const std::string entryName = EntryName(entry, name);
  if (IsAbsoluteName(entryName)) return std::nullopt;
  const std::filesystem::path folder = HashFolder(cpDirectory).lexically_normal();
  const std::filesystem::path path = JoinWindowsPath(folder, WithMd5Extension(entryName)).lexically_normal();
  const std::filesystem::path inside = path.lexically_relative(folder);
  if (inside.empty() || inside == "." || *inside.begin() == "..") return std::nullopt;
  return path;
}

void GenerateCpHashes(const std::filesystem::path& cpDirectory, CpHashPanel& panel, CpHashFlags& hashOk,
                      const CpHashSeams& seams) {
  for (const CpHashEntry entry : kCpHashEntries) {
    if (!panel.IsChecked(entry)) continue;
    // A failed run (data file missing, list not creatable) leaves no usable list: the entry shows red.
    hashOk[Index(entry)] = RunEntry(cpDirectory, entry, panel, ListMode::Generate, seams);
  }
  panel.ShowHashOk(hashOk);
}

void VerifyCpHashes(const std::filesystem::path& cpDirectory, CpHashPanel& panel, CpHashFlags& hashOk,
                    const CpHashSeams& seams) {
  for (const CpHashEntry entry : kCpHashEntries) {
    if (!panel.IsChecked(entry)) continue;
    hashOk[Index(entry)] = RunEntry(cpDirectory, entry, panel, ListMode::Verify, seams);
  }
  panel.ShowHashOk(hashOk);
}

std::uint32_t CheckCodeListFormat(const std::filesystem::path& path, int codeBytes, TextTarget& status,
                                  const CpHashSeams& seams) {
  const auto notFound = [&](const char* prefix) {
    ShowText(status, "X, 0s");
    seams.prompter.ShowMessage(prefix + Utf8FromPath(path));
    return 0U;
  };
  std::error_code error;
  const FilePtr file = std::filesystem::is_directory(path, error) ? nullptr : OpenFile(path, "rb");
  if (!file) return notFound("File not found: \r\n\r\n");
  // Only the progress percentage needs it: a length that cannot be told shows no progress.
  const std::uint64_t fileLength = FileLength(file.get()).value_or(0);
  // One line at a time, never more than a short stretch of it: a code is 6 or 8 digits.
  TextLineReader reader(file.get(), kMaxCodeLineLength, EndOfFileMark::EndsText);
  std::string_view line;
  // A file whose text ends (end-of-file mark) before its first line holds no code either: it must not pass.
  if (!reader.Next(line)) {
    return reader.ReadFailed() ? notFound("File not found: \r\n\r\n") : notFound("File is empty: \r\n\r\n");
  }
  constexpr std::size_t kTooLong = std::numeric_limits<std::size_t>::max();
  const std::size_t referenceLength = reader.LastLineCut() ? kTooLong : line.size();
  const std::int64_t start = seams.clock.NowSeconds();
  const auto elapsed = [&] { return static_cast<int>(seams.clock.NowSeconds() - start); };
  const std::size_t codeLength = static_cast<std::size_t>(2 * codeBytes);
  bool ok = true;
  std::uint64_t lastPercent = 0;
  do {
    const std::uint32_t lineNumber = reader.LineNumber();
    const bool cut = reader.LastLineCut();
    const auto fail = [&](const char* finding, std::string_view shown) {
      ok = false;
      seams.prompter.ShowMessage(StrFormat("Format checking fails: %s\n\n%s\n\nLine = %u\nstring = %s", finding,
                                           Utf8FromPath(path).c_str(), lineNumber,
                                           QuotedPrefix(shown, kCodeLineQuoteLength, cut).c_str()));
    };
    if ((cut ? kTooLong : line.size()) != referenceLength) fail("Line lengths are not the same.", line);
    std::string stripped(line);
    std::erase_if(stripped, [](char c) { return c == '\r' || c == '\n'; });
    if (cut || stripped.size() != codeLength) fail("Line lengths are not the same.", stripped);
    if (stripped.empty()) {
      fail("Illegal characters in string.", stripped);
    } else if (!std::all_of(stripped.begin(), stripped.end(), IsHexDigit)) {
      fail("Illegal characters in string.", stripped);
    }
    if (!ok) break;
    if (lineNumber % 1000 == 0 && fileLength > 0) {
      const std::uint64_t percent = reader.PositionAfter() * 100 / fileLength;
      if (percent > lastPercent) {
        lastPercent = percent;
        ShowText(status, StrFormat("%d%%, %ds", static_cast<int>(percent), elapsed()));
      }
    }
  } while (reader.Next(line));
  if (ok && reader.ReadFailed()) {
    ok = false;
    seams.prompter.ShowMessage("File cannot be read: \r\n\r\n" + Utf8FromPath(path));
  }
  ShowText(status, StrFormat("%s, %ds", ok ? "√" : "X", elapsed()));
  return ok ? reader.LineNumber() : 0;
}

bool UpdateFile2HashLines(const std::filesystem::path& cpDirectory, const std::vector<File2HashLine>& lines,
                          Prompter& prompter, const CodePage& codePage) {
  const std::filesystem::path path = *CpHashFilePath(cpDirectory, CpHashEntry::File2, {});
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return true;
  const auto fail = [&] {
    prompter.ShowMessage("Hash file updating fails: \n" + Utf8FromPath(path));
    return false;
  };
  if (!CanOpenForUpdate(path)) return fail();
  // A list of a configuration file of a dozen lines; anything far larger is no such list.
  const FileBytes old = ReadFileBytes(path);
  if (old.status != FileReadStatus::Ok || old.bytes.size() > kMaxFile2HashListBytes) return fail();
  const std::vector<TextLine> digests = SplitTextLines(old.bytes);
  Md5Hasher hasher(codePage);
  std::string content;
  for (const File2HashLine& line : lines) {
    if (line.copiedFrom) {
      if (*line.copiedFrom >= digests.size()) return fail();
      content += digests[*line.copiedFrom].text;
    } else {
      content += hasher.HashText(line.text, TextEncoding::Ansi);
    }
    content += "\r\n";
  }
  return WriteFileDurably(path, content) || fail();
}

}  // namespace quillon
