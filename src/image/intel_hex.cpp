#include "image/intel_hex.h"

#include <algorithm>
#include <cstring>

#include "platform/text_line_reader.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::uint32_t kWindow = 0x10000;       // the span one 16-bit address field covers
constexpr std::size_t kHexLineQuoteLength = 80;  // longest line text quoted in a message

// Value of every character as a hexadecimal digit, or -1: a table, because the reader looks up two digits for
// every byte of a file and branches on random data would cost more than the rest of the reading.
constexpr std::array<std::int8_t, 256> MakeDigitValues() {
  std::array<std::int8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(value);
  }
  return values;
}
constexpr std::array<std::int8_t, 256> kDigitValues = MakeDigitValues();

// "00" to "FF", two characters per value.
constexpr std::array<char, 512> MakeHexPairs() {
  std::array<char, 512> pairs{};
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int value = 0; value < 256; ++value) {
    pairs[static_cast<std::size_t>(value) * 2] = kDigits[value >> 4];
    pairs[static_cast<std::size_t>(value) * 2 + 1] = kDigits[value & 0xF];
  }
  return pairs;
}
constexpr std::array<char, 512> kHexPairs = MakeHexPairs();

char* PutPair(char* out, std::uint8_t value) {
  out[0] = kHexPairs[value * 2U];
  out[1] = kHexPairs[value * 2U + 1];
  return out + 2;
}

// Reads the pair at `offset`; false when either character is not a hexadecimal digit.
inline bool ReadPair(std::string_view line, std::size_t offset, std::uint8_t& value) {
  const int high = kDigitValues[static_cast<unsigned char>(line[offset])];
  const int low = kDigitValues[static_cast<unsigned char>(line[offset + 1])];
  value = static_cast<std::uint8_t>((static_cast<unsigned>(high) << 4) | (static_cast<unsigned>(low) & 0xFU));
  return (high | low) >= 0;
}

bool IsWhiteSpaceOnly(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; });
}

std::string Quote(std::string_view line) { return QuotedPrefix(line, kHexLineQuoteLength); }

// Appends one record line with its computed checksum and CR LF.
void AppendRecord(std::string& out, std::uint8_t count, std::uint16_t address, std::uint8_t type,
                  const std::uint8_t* data) {
  std::array<char, 1 + 2 * 261 + 2> line{};
  char* cursor = line.data();
  *cursor++ = ':';
  const auto high = static_cast<std::uint8_t>(address >> 8);
  const auto low = static_cast<std::uint8_t>(address & 0xFF);
  unsigned sum = 0U + count + high + low + type;
  cursor = PutPair(cursor, count);
  cursor = PutPair(cursor, high);
  cursor = PutPair(cursor, low);
  cursor = PutPair(cursor, type);
  for (unsigned i = 0; i < count; ++i) {
    sum += data[i];
    cursor = PutPair(cursor, data[i]);
  }
  cursor = PutPair(cursor, static_cast<std::uint8_t>(0x100U - (sum & 0xFFU)));
  *cursor++ = '\r';
  *cursor++ = '\n';
  out.append(line.data(), static_cast<std::size_t>(cursor - line.data()));
}

void PrintRecord(Console& console, const HexRecord& record) {
  std::string text = StrFormat("\nhex record:  %02X | %02X%02X | %02X | ", record.byteCount, record.addressHigh,
                               record.addressLow, record.type);
  for (unsigned i = 0; i < record.byteCount; ++i) text += StrFormat("%02X", record.data[i]);
  text += StrFormat(" | %02X", record.checksum);
  console.Print(text);
}

bool Fail(Prompter& prompter, const std::string& text) {
  prompter.ShowMessage(text);
  return false;
}

// Refuses an address that lies past the largest image.
bool WithinImageLimit(std::uint64_t end, std::uint32_t lineNumber, Prompter& prompter) {
  if (end <= ImageBuffer::kMaxImageSize) return true;
  return Fail(prompter, StrFormat("Hex line %u reaches address 0x%llX, beyond the 64 MiB image limit.", lineNumber,
                                  static_cast<unsigned long long>(end)));
}

}  // namespace

std::uint8_t HexChecksum(const HexRecord& record) {
  unsigned sum = 0U + record.byteCount + record.addressHigh + record.addressLow + record.type;
  for (unsigned i = 0; i < record.byteCount; ++i) sum += record.data[i];
  return static_cast<std::uint8_t>(0x100U - (sum & 0xFFU));
}

bool ApplyHexLine(std::string_view line, std::uint32_t lineNumber, HexRecord& record, ImageBuffer& buffer,
                  HexReadPosition& position, Prompter& prompter, Console& console) {
  if (IsWhiteSpaceOnly(line)) return true;
  if (line.size() > kMaxHexLineLength) {
    return Fail(prompter, StrFormat("Hex line %u is longer than any record: %s", lineNumber, Quote(line).c_str()));
  }
  const auto shortLine = [&] {
    return Fail(prompter,
                StrFormat("Hex line %u is shorter than its byte count needs: %s", lineNumber, Quote(line).c_str()));
  };
  const auto notHex = [&] {
    return Fail(prompter, StrFormat("Hex line %u holds characters that are not hexadecimal digits: %s", lineNumber,
                                    Quote(line).c_str()));
  };
  // The first character is the record mark, skipped whatever it is; pairs follow.
  if (line.size() < 3) return shortLine();
  if (!ReadPair(line, 1, record.byteCount)) return notHex();
  const std::size_t needed = 1 + 2 * (5 + std::size_t{record.byteCount});
  if (line.size() < needed) return shortLine();
  if (!ReadPair(line, 3, record.addressHigh) || !ReadPair(line, 5, record.addressLow) ||
      !ReadPair(line, 7, record.type)) {
    return notHex();
  }
  for (std::size_t i = 0; i < record.byteCount; ++i) {
    if (!ReadPair(line, 9 + 2 * i, record.data[i])) return notHex();
  }
  if (!ReadPair(line, needed - 2, record.checksum)) return notHex();

  if (HexChecksum(record) != record.checksum) {
    PrintRecord(console, record);
    return Fail(prompter, StrFormat("CheckSum error: %s", std::string(line).c_str()));
  }

  switch (record.type) {
    case static_cast<std::uint8_t>(HexRecordType::Data): {
      const std::uint32_t field = record.addressHigh * 256U + record.addressLow;
      const std::uint64_t address = std::uint64_t{position.base} + field;
      const std::uint64_t end = address + record.byteCount;
      if (!WithinImageLimit(end, lineNumber, prompter)) return false;
      // Checked against the image limit just above.
      static_cast<void>(buffer.Put(static_cast<std::uint32_t>(address), record.data.data(), record.byteCount));
      position.runningAddress = static_cast<std::uint32_t>(end);
      // A record that runs past the end of its 64 KiB window moves the base on to the next window.
      if (field + record.byteCount >= kWindow) position.base += kWindow;
      return true;
    }
    case static_cast<std::uint8_t>(HexRecordType::ExtendedSegmentAddress):
    case static_cast<std::uint8_t>(HexRecordType::ExtendedLinearAddress): {
      if (record.byteCount < 2) {
        return Fail(prompter, StrFormat("Hex line %u is an extended address record without its two data bytes: %s",
                                        lineNumber, Quote(line).c_str()));
      }
      const std::uint32_t value = record.data[0] * 256U + record.data[1];
      const bool segment = record.type == static_cast<std::uint8_t>(HexRecordType::ExtendedSegmentAddress);
      const std::uint64_t base = segment ? std::uint64_t{value} * 16 : std::uint64_t{value} << 16;
      if (!WithinImageLimit(base, lineNumber, prompter)) return false;
      position.base = static_cast<std::uint32_t>(base);
      position.runningAddress = position.base;
      return true;
    }
    case static_cast<std::uint8_t>(HexRecordType::StartSegmentAddress):
      return Fail(prompter, "Hex item type: 0x03 (Start Segment Address Record), unprocessed.");
    case static_cast<std::uint8_t>(HexRecordType::StartLinearAddress):
      return Fail(prompter, "Hex item type: 0x05 (Start Linear Address Record), unprocessed.");
    default:
      return true;  // end of file and unknown types: reading goes on
  }
}

bool LoadIntelHex(std::FILE* file, std::uint64_t fileLength, ImageBuffer& buffer, const PercentCallback& progress,
                  Prompter& prompter, Console& console) {
  // Two characters a byte at least: room for that many cells saves moving a large image while it grows.
  buffer.Reserve(static_cast<std::uint32_t>(std::min<std::uint64_t>(fileLength / 2, ImageBuffer::kMaxImageSize)));
  TextLineReader reader(file, kMaxHexLineLength);
  HexRecord record;
  HexReadPosition position;
  std::uint32_t top = 0;
  std::uint32_t storedEnd = 0;  // one past the highest cell a data record of this file stored
  // A failed file leaves nothing behind: its records would otherwise stay marked below a used size of 0, where the
  // next load's Clear does not reach them, and fill the gaps of the next image with bytes of this file.
  const auto dropStored = [&buffer, &storedEnd] {
    static_cast<void>(buffer.SetUsedSize(storedEnd));  // cells this file stored: the buffer holds them already
    buffer.Clear();
    return false;
  };
  std::string_view line;
  while (reader.Next(line)) {
    if (!ApplyHexLine(line, reader.LineNumber(), record, buffer, position, prompter, console)) return dropStored();
    if (record.type == static_cast<std::uint8_t>(HexRecordType::Data) && record.byteCount > 0) {
      storedEnd = std::max(storedEnd, position.runningAddress);
    }
    top = std::max(top, position.runningAddress);
    if (progress && fileLength > 0) progress(static_cast<int>(reader.PositionBefore() * 100 / fileLength));
  }
  if (reader.ReadFailed()) {
    Fail(prompter, StrFormat("Cannot read the file after line %u.", reader.LineNumber()));
    return dropStored();
  }
  return buffer.SetUsedSize(top);  // top never passes the image limit: every line was checked
}

bool SaveIntelHex(std::FILE* file, const ImageBuffer& buffer, const PercentCallback& progress) {
  constexpr std::size_t kFlushSize = 1U << 20;
  const std::uint32_t used = buffer.UsedSize();
  const std::uint8_t* data = buffer.Data();
  std::string out;
  out.reserve(kFlushSize + 1024);
  bool written = true;
  const auto flush = [&] {
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), file) != out.size()) written = false;
    out.clear();
  };
  for (std::uint32_t address = 0; address < used;) {
    if (address != 0 && address % kWindow == 0) {
      const std::array<std::uint8_t, 2> upper{static_cast<std::uint8_t>(address >> 24),
                                              static_cast<std::uint8_t>((address >> 16) & 0xFF)};
      AppendRecord(out, 2, 0, static_cast<std::uint8_t>(HexRecordType::ExtendedLinearAddress), upper.data());
    }
    const std::uint32_t count = std::min<std::uint32_t>(16, used - address);
    AppendRecord(out, static_cast<std::uint8_t>(count), static_cast<std::uint16_t>(address & 0xFFFF),
                 static_cast<std::uint8_t>(HexRecordType::Data), data + address);
    if (progress) progress(static_cast<int>(std::uint64_t{address} * 100 / used));
    address += count;
    if (out.size() >= kFlushSize) flush();
  }
  AppendRecord(out, 0, 0, static_cast<std::uint8_t>(HexRecordType::EndOfFile), nullptr);
  flush();
  return written && std::fflush(file) == 0;
}

std::string FormatHexRecord(const HexRecord& record) {
  std::string line;
  AppendRecord(line, record.byteCount, static_cast<std::uint16_t>(record.addressHigh * 256U + record.addressLow),
               record.type, record.data.data());
  return line;
}

}  // namespace quillon
