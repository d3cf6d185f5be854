#include "image/buffer_commands.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

#include "image/hex_pattern.h"
#include "platform/number_reader.h"
#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

constexpr char kNotHexPattern[] = QUILLON_TEXT("请输入十六进制数，以空格分隔。");

bool IsPatternText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isxdigit(u) != 0 || std::isspace(u) != 0;
  });
}

// The message for a pattern GetHexBytes could not use.
const char* PatternRefusal(HexPatternStatus status) {
  switch (status) {
    case HexPatternStatus::TokenTooLong:
      return "A search value holds at most 16 hexadecimal digits.";
    case HexPatternStatus::TooManyBytes:
      return "A search pattern holds at most 1024 bytes.";
    default:
      return kNotHexPattern;
  }
}

// The first address at or after `from` where `pattern` matches the used part, bytes past it counting as 0x00.
std::optional<std::uint32_t> Search(const ImageBuffer& buffer, const std::vector<std::uint8_t>& pattern,
                                    std::uint32_t from) {
  const std::uint32_t used = buffer.UsedSize();
  if (from >= used) return std::nullopt;
  const std::uint8_t* data = buffer.Data();
  const auto n = static_cast<std::uint32_t>(pattern.size());
  // Matches that lie wholly inside the used part.
  if (used >= n && from <= used - n) {
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    const std::uint8_t* hit = std::search(data + from, data + used, searcher);
    if (hit != data + used) return static_cast<std::uint32_t>(hit - data);
  }
  // Matches that run past the end of the used part, where the pattern must continue with zeroes.
  const std::uint32_t firstTail = used >= n ? std::max(from, used - n + 1) : from;
  for (std::uint32_t s = firstTail; s < used; ++s) {
    const std::uint32_t inside = used - s;
    if (std::memcmp(data + s, pattern.data(), inside) == 0 &&
        std::all_of(pattern.begin() + inside, pattern.end(), [](std::uint8_t b) { return b == 0; })) {
      return s;
    }
  }
  return std::nullopt;
}

// Shows the message of a box that does not hold a usable number; true when it does.
bool Usable(const ParsedNumber& number, Prompter& prompter) {
  switch (number.status) {
    case NumberStatus::Ok:
      return true;
    case NumberStatus::NotANumber:
      prompter.ShowMessage("Invalid digitals!");
      return false;
    case NumberStatus::OutOfRange:
      prompter.ShowMessage("Out of range!");
      return false;
  }
  return false;
}

struct Window {
  std::uint32_t start;
  std::uint32_t count;
};

// The used cells when "已用单元" is checked, else the typed start address and length.
std::optional<Window> ChosenWindow(const BufferCommandSeams& seams) {
  if (seams.view.UsedCellsChecked()) return Window{0, seams.buffer.UsedSize()};
  const ParsedNumber start = ReadStartAddress(seams.fields);
  if (!Usable(start, seams.prompter)) return std::nullopt;
  const ParsedNumber length = ReadLength(seams.fields);
  if (!Usable(length, seams.prompter)) return std::nullopt;
  return Window{start.value, length.value};
}

}  // namespace

FindOutcome FindNext(const BufferCommandSeams& seams, FindState& state) {
  if (seams.view.ClearFindEntryChosen()) {
    state.findPosition = -1;
    state.findPattern.clear();
    seams.view.SetFindText("");
    seams.grid.ClearHighlight();
    return FindOutcome::Nothing;
  }
  const std::string text = seams.view.FindText();
  if (text.empty()) return FindOutcome::Nothing;
  if (!IsPatternText(text)) {
    seams.prompter.ShowMessage(seams.log.Texts().Tr(kNotHexPattern));
    return FindOutcome::Refused;
  }
  const HexPattern pattern = GetHexBytes(text);
  if (pattern.status != HexPatternStatus::Ok) {
    seams.prompter.ShowMessage(seams.log.Texts().Tr(PatternRefusal(pattern.status)));
    return FindOutcome::Refused;
  }
  seams.view.AddFindEntry(text);
  if (text != state.findPattern) {
    state.findPosition = -1;
    state.findPattern = text;
    seams.grid.ClearHighlight();
  }

  const auto from = static_cast<std::uint32_t>(state.findPosition + 1);
  const std::optional<std::uint32_t> hit = Search(seams.buffer, pattern.bytes, from);
  state.findPosition = hit ? std::int64_t{*hit} : -1;
  seams.log.AppendTimestamp();
  if (!hit) {
    seams.log.Append(0, "Not found.\r\n");
    return FindOutcome::NotFound;
  }
  seams.log.Appendf(0, "Data found at: %04X.\r\n", *hit);
  seams.grid.EnsureVisible(*hit);
  seams.grid.HighlightRange(*hit, *hit + static_cast<std::uint32_t>(pattern.bytes.size()) - 1);
  return FindOutcome::Found;
}

void ClearFind(const BufferCommandSeams& seams) {
  seams.view.SetFindText("");
  seams.grid.ClearHighlight();
}

bool FillBuffer(const BufferCommandSeams& seams) {
  const ParsedNumber value = ParseUnsigned32(seams.view.FillValueText(), 16);
  if (!Usable(value, seams.prompter)) return false;
  const std::optional<Window> window = ChosenWindow(seams);
  if (!window) return false;
  if (std::uint64_t{window->start} + window->count > ImageBuffer::kMaxImageSize) {
    seams.prompter.ShowMessage("The fill range reaches beyond the 64 MiB image limit.");
    return false;
  }
  seams.buffer.Fill(window->start, static_cast<std::uint8_t>(value.value & 0xFF), window->count);
  seams.grid.RefreshCells(window->start, window->count);
  return true;
}

bool ClearBuffer(const BufferCommandSeams& seams) {
  const std::optional<Window> window = ChosenWindow(seams);
  if (!window) return false;
  // A length of 0xFFFFFFFF clears the whole used part from address 0, whatever the start box says: the cells to
  // show anew are those, not the ones from the typed start on.
  const Window cleared = window->count == 0xFFFFFFFFU ? Window{0, seams.buffer.UsedSize()} : *window;
  seams.buffer.ClearRange(window->start, window->count);
  seams.grid.RefreshCells(cleared.start, cleared.count);
  return true;
}

void DataOverview(const BufferCommandSeams& seams) {
  const std::uint32_t used = seams.buffer.UsedSize();
  const std::uint8_t* data = seams.buffer.Data();
  std::uint64_t ones = 0;
  std::uint32_t i = 0;
  for (; i + 8 <= used; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, sizeof word);
    ones += static_cast<std::uint64_t>(std::popcount(word));
  }
  for (; i < used; ++i) ones += static_cast<std::uint64_t>(std::popcount(data[i]));
  // An empty buffer has no bits at all; its share is shown as 0.00 rather than the quotient 0 ÷ 0.
  const float ratio =
      used == 0 ? 0.0F : static_cast<float>(ones) * 100.0F / static_cast<float>(std::uint64_t{used} * 8);
  seams.log.AppendTimestamp();
  seams.log.Appendf(0, seams.log.Texts().Tr("数据概况： num_of_ones = %llu, ratio = %.2f%%\r\n"),
                    static_cast<unsigned long long>(ones), static_cast<double>(ratio));
}

}  // namespace quillon
