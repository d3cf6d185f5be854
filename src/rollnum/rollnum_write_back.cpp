#include "rollnum/rollnum_write_back.h"

#include "cpconfig/cp_keys.h"
#include "platform/text_file.h"
#include "platform/text_format.h"

namespace quillon {

std::string RollnumLine(const char* key, std::uint32_t value, int radix) {
  if (radix == 16) return StrFormat("%s: 0x%08X", key, value);
  if (radix == 10) return StrFormat("%s: %d", key, static_cast<int>(value));
  return StrFormat("%s: 0%011o", key, value);
}

RollnumWriteBack PlanRollnumWriteBack(std::string_view currentBytes, const std::optional<RollnumTail>& tail,
                                      std::uint32_t value, int radix) {
  RollnumWriteBack plan;
  if (!tail) return plan;
  plan.check = WriteBackCheck::FileChanged;
  const std::uint64_t offset = tail->offset;
  if (offset > currentBytes.size()) return plan;

  // Where the "Rollnum max" text ends and where the file is cut.
  std::size_t textEnd = static_cast<std::size_t>(offset);
  std::size_t cut = textEnd;
  bool addLineEnd = false;
  if (tail->terminated) {
    if (textEnd == 0 || currentBytes[textEnd - 1] != '\n') return plan;
    --textEnd;
    if (textEnd > 0 && currentBytes[textEnd - 1] == '\r') --textEnd;
  } else {
    // The line was the file's last, without a line end; one may have been added since, nothing else.
    const std::string_view rest = currentBytes.substr(textEnd);
    if (rest.empty()) {
      addLineEnd = true;
    } else if (rest.starts_with("\r\n")) {
      cut += 2;
    } else if (rest.starts_with("\n")) {
      cut += 1;
    } else {
      return plan;
    }
  }
  const std::size_t lastLf = textEnd == 0 ? std::string_view::npos : currentBytes.rfind('\n', textEnd - 1);
  const std::size_t lineStart = lastLf == std::string_view::npos ? 0 : lastLf + 1;
  if (currentBytes.substr(lineStart, textEnd - lineStart) != tail->line) return plan;

  std::string prefix(currentBytes.substr(0, cut));
  if (addLineEnd) prefix += "\r\n";
  plan.check = WriteBackCheck::Ready;
  plan.keptLines = static_cast<std::uint32_t>(SplitTextLines(prefix).size());
  plan.nextLine = RollnumLine(KeyName(CpKey::NextRollnum), value, radix);
  plan.previousLine = RollnumLine(KeyName(CpKey::PreviousUpdatedRollnum), value, radix);
  plan.content = prefix + plan.nextLine + "\r\n" + plan.previousLine + "\r\n";
  plan.newTail = RollnumTail{prefix.size(), tail->line, true};
  return plan;
}

}  // namespace quillon
