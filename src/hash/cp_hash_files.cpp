#include "hash/cp_hash_files.h"

#include <string>
#include <vector>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_keys.h"
#include "cpconfig/text_file.h"
#include "hash/md5_hasher.h"
#include "hash/md5_list.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsAbsoluteName(std::string_view name) {
  return name.find(':') != std::string_view::npos || (!name.empty() && (name.front() == '\\' || name.front() == '/'));
}

std::string WithMd5Extension(std::string_view name) {
  const std::size_t componentStart = name.find_last_of("\\/") == std::string_view::npos
                                         ? 0
                                         : name.find_last_of("\\/") + 1;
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
                                         name.c_str(), HashFolder(cpDirectory).string().c_str()));
  }
  return path;
}

bool IsBlockListEntry(CpHashEntry entry) { return entry == CpHashEntry::Firmware; }

int CodeBytesOf(CpHashEntry entry) {
  if (entry == CpHashEntry::Sync4) return 4;
  if (entry == CpHashEntry::Sync3) return 3;
  return 0;
}

// Runs one checked entry: format check where it has one, then the list. True when both succeeded.
bool RunEntry(const std::filesystem::path& cpDirectory, CpHashEntry entry, CpHashPanel& panel, ListMode mode,
              const CpHashSeams& seams) {
  TextTarget& status = panel.StatusOf(entry);
  const std::string name = EntryName(entry, (entry == CpHashEntry::File1 || entry == CpHashEntry::File2)
                                                ? std::string()
                                                : panel.FileNameOf(entry));
  const std::optional<std::filesystem::path> hashPath = HashFileOrRefuse(cpDirectory, entry, name, status, seams);
  if (!hashPath) return false;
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
  std::error_code error;
  const FileBytes content =
      std::filesystem::is_directory(path, error) ? FileBytes{} : ReadFileBytes(path);
  if (content.status != FileReadStatus::Ok) {
    ShowText(status, "X, 0s");
    seams.prompter.ShowMessage("File not found: \r\n\r\n" + path.string());
    return 0;
  }
  // A file whose text ends (end-of-file mark) before its first line holds no code either: it must not pass.
  const std::vector<TextLine> lines = SplitTextLines(content.bytes);
  if (lines.empty()) {
    ShowText(status, "X, 0s");
    seams.prompter.ShowMessage("File is empty: \r\n\r\n" + path.string());
    return 0;
  }
  const std::size_t referenceLength = lines.front().text.size();
  const std::int64_t start = seams.clock.NowSeconds();
  const auto elapsed = [&] { return static_cast<int>(seams.clock.NowSeconds() - start); };
  const std::size_t codeLength = static_cast<std::size_t>(2 * codeBytes);
  bool ok = true;
  std::uint32_t lineNumber = 0;
  std::uint64_t lastPercent = 0;
  for (const TextLine& line : lines) {
    ++lineNumber;
    const std::string text(line.text);
    const auto fail = [&](const char* finding, const std::string& shown) {
      ok = false;
      seams.prompter.ShowMessage(StrFormat("Format checking fails: %s\n\n%s\n\nLine = %u\nstring = %s", finding,
                                           path.string().c_str(), lineNumber, shown.c_str()));
    };
    if (text.size() != referenceLength) fail("Line lengths are not the same.", text);
    std::string stripped = text;
    std::erase_if(stripped, [](char c) { return c == '\r' || c == '\n'; });
    if (stripped.size() != codeLength) fail("Line lengths are not the same.", stripped);
    if (stripped.empty()) {
      fail("Illegal characters in string.", stripped);
    } else {
      for (const char c : stripped) {
        if (!IsHexDigit(c)) {
          fail("Illegal characters in string.", stripped);
          break;
        }
      }
    }
    if (!ok) break;
    if (lineNumber % 1000 == 0) {
      const std::uint64_t percent = line.end * 100 / content.bytes.size();
      if (percent > lastPercent) {
        lastPercent = percent;
        ShowText(status, StrFormat("%d%%, %ds", static_cast<int>(percent), elapsed()));
      }
    }
  }
  ShowText(status, StrFormat("%s, %ds", ok ? "√" : "X", elapsed()));
  return ok ? lineNumber : 0;
}

bool UpdateFile2HashTail(const std::filesystem::path& cpDirectory, std::string_view nextLine,
                         std::string_view previousLine, std::uint32_t keptLines, Prompter& prompter,
                         const CodePage& codePage) {
  const std::filesystem::path path = *CpHashFilePath(cpDirectory, CpHashEntry::File2, {});
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return true;
  const auto fail = [&] {
    prompter.ShowMessage("Hash file updating fails: \n" + path.string());
    return false;
  };
  if (!CanOpenForUpdate(path)) return fail();
  const FileBytes content = ReadFileBytes(path);
  if (content.status != FileReadStatus::Ok) return fail();
  // Lines are counted, not measured: a list whose lines differ in length is still cut after the right digest.
  const std::vector<TextLine> lines = SplitTextLines(content.bytes);
  if (lines.size() < keptLines) return fail();
  std::string updated = keptLines == 0 ? std::string() : content.bytes.substr(0, lines[keptLines - 1].end);
  if (keptLines > 0 && !lines[keptLines - 1].terminated) updated += "\r\n";
  Md5Hasher hasher(codePage);
  updated += hasher.HashText(nextLine, TextEncoding::Ansi) + "\r\n";
  updated += hasher.HashText(previousLine, TextEncoding::Ansi) + "\r\n";
  if (!ReplaceFileDurably(path, updated)) return fail();
  return true;
}

}  // namespace quillon
