#include "image/hexbin_file.h"

#include <algorithm>

#include "image/text_line_reader.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::size_t kQuoteLength = 80;

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Quote(std::string_view text) {
  if (text.size() <= kQuoteLength) return std::string(text);
  return std::string(text.substr(0, kQuoteLength)) + "...";
}

}  // namespace

std::vector<std::string_view> SplitHexBinLine(std::string_view line) {
  const auto trimmed = [](char c) { return c == ',' || c == ' ' || c == '*'; };
  while (!line.empty() && trimmed(line.front())) line.remove_prefix(1);
  while (!line.empty() && trimmed(line.back())) line.remove_suffix(1);
  std::vector<std::string_view> tokens;
  if (line.empty()) return tokens;
  std::size_t tokenStart = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ',') {
      tokens.push_back(line.substr(tokenStart, i - tokenStart));
      ++i;
      while (i < line.size() && line[i] == ' ') ++i;  // the comma's blanks belong to it
      tokenStart = i;
    } else if (line[i] == ' ') {
      tokens.push_back(line.substr(tokenStart, i - tokenStart));
      tokenStart = ++i;
    } else {
      ++i;
    }
  }
  tokens.push_back(line.substr(tokenStart));
  return tokens;
}

std::optional<std::uint8_t> ReadHexBinToken(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && IsWhiteSpace(token[i])) ++i;
  if (i + 2 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X') &&
      DigitValue(token[i + 2]) >= 0) {
    i += 2;
  }
  unsigned value = 0;
  bool anyDigit = false;
  for (; i < token.size(); ++i) {
    const int digit = DigitValue(token[i]);
    if (digit < 0) break;
    anyDigit = true;
    value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFFU;  // only the low 8 bits are kept
  }
  while (i < token.size() && IsWhiteSpace(token[i])) ++i;
  if (!anyDigit || i != token.size()) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<std::uint32_t> LoadHexBin(std::FILE* file, std::uint64_t fileLength, ImageBuffer& buffer,
                                        const PercentCallback& progress, Prompter& prompter) {
  // A value takes two characters at least (a digit and a separator).
  buffer.Reserve(static_cast<std::uint32_t>(std::min<std::uint64_t>(fileLength / 2, ImageBuffer::kMaxImageSize)));
  TextLineReader reader(file, kMaxHexBinLineLength);
  std::uint32_t offset = 0;
  const auto refuse = [&](const std::string& text) -> std::optional<std::uint32_t> {
    // Nothing of a refused file stays: the cells it filled are emptied again.
    std::fill_n(buffer.MutableData(), offset, std::uint8_t{0});
    std::fill_n(buffer.MutableMarks(), offset, std::uint8_t{0});
    buffer.SetUsedSize(0);
    prompter.ShowMessage(text);
    return std::nullopt;
  };
  std::string_view line;
  std::vector<std::uint8_t> values;
  while (reader.Next(line)) {
    const std::uint32_t number = reader.LineNumber();
    if (reader.LastLineCut()) return refuse(StrFormat("HexBin line %u is too long.", number));
    if (std::all_of(line.begin(), line.end(), IsWhiteSpace)) continue;
    values.clear();
    for (const std::string_view token : SplitHexBinLine(line)) {
      const std::optional<std::uint8_t> value = ReadHexBinToken(token);
      if (!value && token.empty()) {
        return refuse(StrFormat("HexBin line %u holds an empty value (two separators in a row).", number));
      }
      if (!value) {
        return refuse(StrFormat("HexBin line %u: \"%s\" is not a hexadecimal number.", number,
                                Quote(token).c_str()));
      }
      values.push_back(*value);
    }
    if (std::uint64_t{offset} + values.size() > ImageBuffer::kMaxImageSize) {
      return refuse(StrFormat("HexBin line %u reaches beyond the 64 MiB image limit.", number));
    }
    buffer.Put(offset, values.data(), static_cast<std::uint32_t>(values.size()));
    offset += static_cast<std::uint32_t>(values.size());
    if (progress && fileLength > 0) progress(static_cast<int>(reader.PositionAfter() * 100 / fileLength));
  }
  if (reader.ReadFailed()) return refuse(StrFormat("Cannot read the file after line %u.", reader.LineNumber()));
  buffer.SetUsedSize(offset);
  return offset;
}

void AppendHexBinText(const ImageBuffer& buffer, std::uint32_t first, std::uint32_t end, std::string& out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint32_t last = buffer.UsedSize() - 1;
  const std::uint8_t* data = buffer.Data();
  for (std::uint32_t i = first; i < end; ++i) {
    const char value[4] = {'0', 'x', kDigits[data[i] >> 4], kDigits[data[i] & 0xF]};
    out.append(value, 4);
    if (i == last) {
      out.append("\r\n");
    } else if (i % 16 == 15) {
      out.append(",\r\n");
    } else {
      out.append(", ");
    }
  }
}

std::string SaveHexBin(const ImageBuffer& buffer) {
  std::string text;
  text.reserve(std::size_t{buffer.UsedSize()} * 6);
  AppendHexBinText(buffer, 0, buffer.UsedSize(), text);
  return text;
}

}  // namespace quillon
