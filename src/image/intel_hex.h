#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "image/image_buffer.h"
#include "platform/console.h"
#include "platform/prompter.h"

// Intel HEX files: the reader takes data, end-of-file and both extended address records into the image buffer and
// checks every line; the writer produces data records of up to 16 bytes from address 0 to the used size, an
// extended linear address record at every 64 KiB boundary, and the end-of-file record. Lines end with CR LF.
namespace quillon {

// Receives a whole percentage (0 to 100) while a file is read or written.
using PercentCallback = std::function<void(int percent)>;

enum class HexRecordType : std::uint8_t {
  Data = 0x00,
  EndOfFile = 0x01,
  ExtendedSegmentAddress = 0x02,
  StartSegmentAddress = 0x03,
  ExtendedLinearAddress = 0x04,
  StartLinearAddress = 0x05,
};

// One record line in parsed form.
struct HexRecord {
  std::uint8_t byteCount = 0;
  std::uint8_t addressHigh = 0;
  std::uint8_t addressLow = 0;
  std::uint8_t type = 0;
  std::array<std::uint8_t, 255> data{};
  std::uint8_t checksum = 0;
};

// Where the reader stands between lines. `base` is the address that data records add their address field to: set
// by extended segment (segment × 16) and extended linear (upper 16 bits) address records, and moved on by 64 KiB
// when a data record runs past the end of its 64 KiB window. `runningAddress` is the end of the last data record,
// or the base an extended address record just set; the used size follows its highest value.
struct HexReadPosition {
  std::uint32_t base = 0;
  std::uint32_t runningAddress = 0;
};

// The longest line accepted: the record mark and 261 pairs. The longest record has 260 pairs (count, two address
// bytes, type, 255 data bytes, checksum); characters after the checksum are ignored.
inline constexpr std::size_t kMaxHexLineLength = 1 + 2 * 261;

// The checksum of a record: the two's complement of the sum of count, address bytes, type and data.
std::uint8_t HexChecksum(const HexRecord& record);

// Reads one line (without its line end) and applies it to the buffer. The first character, normally ":", is
// skipped whatever it is. A line of white space only changes nothing and succeeds. The line fails, with a message
// box naming it, on: a pair that is not hexadecimal digits, a line shorter than its byte count needs or longer than
// kMaxHexLineLength, a checksum mismatch (the record is also printed to the console), a start address record
// (types 0x03, 0x05), an extended address record without its two data bytes, and data or a base that would reach
// past ImageBuffer::kMaxImageSize. Data records are stored with Put; the used size is left to the caller.
[[nodiscard]] bool ApplyHexLine(std::string_view line, std::uint32_t lineNumber, HexRecord& record, ImageBuffer& buffer,
                                HexReadPosition& position, Prompter& prompter, Console& console);

// Reads a whole Intel HEX file from its current position (the start) into a buffer the caller has cleared.
// `fileLength` is the length in bytes, for the percentage after every line (position before the line × 100 ÷
// length). On success the used size becomes the highest address reached and the result is true. On the first
// failing line reading stops and the result is false: the records stored before that line are emptied again
// (values 0, unmarked) and the used size is 0.
[[nodiscard]] bool LoadIntelHex(std::FILE* file, std::uint64_t fileLength, ImageBuffer& buffer,
                                const PercentCallback& progress, Prompter& prompter, Console& console);

// Writes the used part of the buffer (marked or not) as records, then the end-of-file record. The percentage
// a × 100 ÷ used size goes to `progress` after each data record. False when the file could not be written.
[[nodiscard]] bool SaveIntelHex(std::FILE* file, const ImageBuffer& buffer, const PercentCallback& progress);

// One record as a line: ":" then count, address high, address low, type, the data and the checksum as upper-case
// hexadecimal pairs, then CR LF. The checksum is computed, not taken from the record.
std::string FormatHexRecord(const HexRecord& record);

}  // namespace quillon
