#include "rollnum/rollnum_write_back.h"

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_keys.h"
#include "platform/text_file.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// Where the "Rollnum max" line the last parse saw begins in `bytes`; nothing when it no longer ends at the parsed
// offset with the parsed text (the file changed since).
std::optional<std::size_t> RollnumMaxLineStart(std::string_view bytes, const RollnumTail& tail) {
  if (tail.offset > bytes.size()) return std::nullopt;
  std::size_t textEnd = static_cast<std::size_t>(tail.offset);
  if (tail.terminated) {
    if (textEnd == 0 || bytes[textEnd - 1] != '\n') return std::nullopt;
    --textEnd;
    if (textEnd > 0 && bytes[textEnd - 1] == '\r') --textEnd;
  } else {
    // The line was the file's last, without a line end; one may have been added since, nothing else.
    const std::string_view rest = bytes.substr(textEnd);
    if (!rest.empty() && !rest.starts_with("\r\n") && !rest.starts_with("\n")) return std::nullopt;
  }
  const std::size_t lastLf = textEnd == 0 ? std::string_view::npos : bytes.rfind('\n', textEnd - 1);
  const std::size_t lineStart = lastLf == std::string_view::npos ? 0 : lastLf + 1;
  if (bytes.substr(lineStart, textEnd - lineStart) != tail.line) return std::nullopt;
  return lineStart;
}

// The new content, built line by line together with what its MD5 list needs to know of each line.
class File2Builder {
 public:
  // A line of the old file, byte for byte with its line end.
  void Copy(std::string_view bytes, std::uint32_t index, std::string_view text) {
    content_ += bytes;
    lines_.push_back(File2HashLine{index, std::string(text)});
  }
  // A line the tool writes, with the line end the tool writes.
  void Write(const std::string& text) {
    EndOpenLine();
    content_ += text;
    content_ += "\r\n";
    lines_.push_back(File2HashLine{std::nullopt, text});
  }
  // A copied last line without line end gets one before anything follows it.
  void EndOpenLine() {
    if (!content_.empty() && content_.back() != '\n') content_ += "\r\n";
  }
  std::size_t Size() const { return content_.size(); }
  std::string TakeContent() { return std::move(content_); }
  std::vector<File2HashLine> TakeLines() { return std::move(lines_); }

 private:
  std::string content_;
  std::vector<File2HashLine> lines_;
};

}  // namespace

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
  const std::optional<std::size_t> maxLineStart = RollnumMaxLineStart(currentBytes, *tail);
  if (!maxLineStart) return plan;

  plan.nextLine = RollnumLine(KeyName(CpKey::NextRollnum), value, radix);
  plan.previousLine = RollnumLine(KeyName(CpKey::PreviousUpdatedRollnum), value, radix);
  const std::vector<TextLine> lines = SplitTextLines(currentBytes);
  // Where missing rolling-code lines go: "Next rollnum" after "Rollnum max", "Previous updated rollnum" after the
  // last "Next rollnum".
  std::size_t lastNext = lines.size();
  bool hasPrevious = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<CpKey> key = CpKeyOfLine(lines[i].text);
    if (key == CpKey::NextRollnum) lastNext = i;
    hasPrevious = hasPrevious || key == CpKey::PreviousUpdatedRollnum;
  }
  const bool hasNext = lastNext < lines.size();

  File2Builder builder;
  std::size_t maxLineBegin = 0;
  std::size_t textEnd = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    textEnd = static_cast<std::size_t>(line.end);
    const std::optional<CpKey> key = CpKeyOfLine(line.text);
    if (key == CpKey::NextRollnum) {
      builder.Write(plan.nextLine);
    } else if (key == CpKey::PreviousUpdatedRollnum) {
      builder.Write(plan.previousLine);
    } else {
      if (line.begin == *maxLineStart) maxLineBegin = builder.Size();
      builder.Copy(currentBytes.substr(line.begin, line.end - line.begin), static_cast<std::uint32_t>(i), line.text);
    }
    if (line.begin == *maxLineStart && !hasNext) {
      builder.Write(plan.nextLine);
      if (!hasPrevious) builder.Write(plan.previousLine);
    }
    if (i == lastNext && !hasPrevious) builder.Write(plan.previousLine);
  }
  // Whatever stands from the end-of-text mark on is kept too, byte for byte.
  const std::string_view afterText = currentBytes.substr(textEnd);
  plan.lines = builder.TakeLines();
  plan.content = builder.TakeContent();
  plan.content += afterText;

  // Where the "Rollnum max" line ends now: it may have gained a line end, and the lines before it may have changed.
  for (const TextLine& line : SplitTextLines(plan.content)) {
    if (line.begin != maxLineBegin) continue;
    plan.newTail = RollnumTail{line.end, tail->line, line.terminated};
    break;
  }
  plan.check = WriteBackCheck::Ready;
  return plan;
}

}  // namespace quillon
