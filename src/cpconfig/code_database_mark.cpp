/*
 * Writes, reads and explains the text file that takes a CP directory's rolling codes out of use.
 * Writer and reader share one set of line prefixes, so the fields read back in whatever order they
 * stand, while the instructions below them are skipped because none of those lines begins with a
 * prefix. Reading returns nothing for an unmarked directory; a mark with an empty database name
 * still means that the directory is marked. The refusal text is built from that result and puts a
 * placeholder where the name is empty.
 */
#include "cpconfig/code_database_mark.h"

#include <string_view>

#include "cpconfig/cp_config_files.h"
#include "platform/durable_file.h"
#include "platform/number_reader.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

// Each prefix includes its colon and one blank, and the reader cuts off exactly that length; after
// a change here, marks already on disk would lose the field.
constexpr std::string_view kMarkDatabaseKey = "Code database: ";
constexpr std::string_view kMarkMinKey = "Rollnum min: ";
constexpr std::string_view kMarkMaxKey = "Rollnum max: ";
constexpr std::string_view kMarkNextKey = "Next rollnum in the database: ";
constexpr std::string_view kMarkMovedKey = "Moved: ";

// The result has 64 bits because the next code may lie one past the largest 32-bit code. Text that
// is no number gives nothing, which the reader turns into 0.
std::optional<std::uint64_t> MarkNumber(std::string_view text) {
  const ParsedNumber number = ParseUnsigned32(text, 16);
  if (number.Ok()) return number.value;
  // The code after a used-up range ending at FFFFFFFF.
  if (text == "0x100000000") return 0x100000000ULL;
  return std::nullopt;
}

}  // namespace

std::filesystem::path CodeDatabaseMarkPath(const std::filesystem::path& cpDirectory) {
  return SiteInfoPath(cpDirectory, kCodeDatabaseMarkName);
}

bool WriteCodeDatabaseMark(const std::filesystem::path& cpDirectory, const CodeDatabaseMark& mark, std::string& error) {
  std::string text;
  text += std::string(kMarkDatabaseKey) + mark.database + "\r\n";
  text += StrFormat("%s0x%08X\r\n", std::string(kMarkMinKey).c_str(), mark.rollnumMin);
  text += StrFormat("%s0x%08X\r\n", std::string(kMarkMaxKey).c_str(), mark.rollnumMax);
  // Eight digits are the minimum width, not a limit: after a range ending at 0xFFFFFFFF the value
  // is written as 0x100000000, exactly the text MarkNumber compares with.
  text +=
      StrFormat("%s0x%08llX\r\n", std::string(kMarkNextKey).c_str(), static_cast<unsigned long long>(mark.nextRollnum));
  text += std::string(kMarkMovedKey) + mark.movedAt + "\r\n";
  text +=
      "\r\n"
      "The rolling codes of this range are handed out by the code database above: burn from this directory with\r\n"
      "--db (quillon-cli) or the setting CodeDatabase (the window). While this file exists, no code is taken from\r\n"
      "CP_Config_File2.txt. To take the range back to the CP files, stop every station of the database, set\r\n"
      "\"Next rollnum\" in CP_Config_File2.txt beyond every code the database handed out (quillon-cli db status),\r\n"
      "then delete this file.\r\n";
  return WriteFileDurably(CodeDatabaseMarkPath(cpDirectory), text, &error);
}

std::optional<CodeDatabaseMark> ReadCodeDatabaseMark(const std::filesystem::path& cpDirectory) {
  const std::filesystem::path path = CodeDatabaseMarkPath(cpDirectory);
  std::error_code error;
  const bool exists = std::filesystem::exists(path, error);
  // A mark that cannot even be looked for is taken as there: burning from a moved range costs duplicate chips.
  if (!exists && !error) return std::nullopt;
  CodeDatabaseMark mark;
  const FileBytes file = ReadFileBytes(path);
  // The mark returned here has an empty database and zero numbers; returning nothing instead would
  // make the directory look unmarked.
  if (file.status != FileReadStatus::Ok) return mark;
  for (const TextLine& line : SplitTextLines(file.bytes)) {
    const std::string_view text = line.text;
    if (text.starts_with(kMarkDatabaseKey)) {
      mark.database = std::string(text.substr(kMarkDatabaseKey.size()));
    } else if (text.starts_with(kMarkMinKey)) {
      // An unreadable number does not void the mark, since its presence alone blocks the CP files.
      mark.rollnumMin = static_cast<std::uint32_t>(MarkNumber(text.substr(kMarkMinKey.size())).value_or(0));
    } else if (text.starts_with(kMarkMaxKey)) {
      mark.rollnumMax = static_cast<std::uint32_t>(MarkNumber(text.substr(kMarkMaxKey.size())).value_or(0));
    } else if (text.starts_with(kMarkNextKey)) {
      mark.nextRollnum = MarkNumber(text.substr(kMarkNextKey.size())).value_or(0);
    } else if (text.starts_with(kMarkMovedKey)) {
      mark.movedAt = std::string(text.substr(kMarkMovedKey.size()));
    }
  }
  return mark;
}

std::string CodeDatabaseMarkRefusal(const std::filesystem::path& cpDirectory, const CodeDatabaseMark& mark,
                                    const TextCatalog& texts) {
  const std::string database = mark.database.empty() ? std::string(texts.Tr("（标记文件不可读）")) : mark.database;
  return StrFormat(
      texts.Tr("此 CP 目录的滚码范围已移至数据库 %s（%s），CP_Config_File2.txt 不再发放滚码：请用该数据库烧录"
               "（--db 或设置 CodeDatabase）；收回范围的方法见该文件"),
      database.c_str(), Utf8FromPath(CodeDatabaseMarkPath(cpDirectory)).c_str());
}

}  // namespace quillon
