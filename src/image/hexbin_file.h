#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_buffer.h"
#include "image/intel_hex.h"
#include "platform/prompter.h"

// HEXBIN files: the image's bytes as text, "0x" and two upper-case digits each, 16 to a line, separated by ", ";
// every line but the last ends with a comma. The reader takes any number of values per line and any mix of the
// separators SplitHexBinLine knows. Lines end with CR LF.
namespace quillon {

// Cuts a line into value tokens: commas, blanks and asterisks at both ends are removed; a comma with the blanks
// after it separates like one blank; the text is cut at every blank, so two blanks in a row give an empty token.
// An empty (trimmed) line gives no token.
std::vector<std::string_view> SplitHexBinLine(std::string_view line);

// Reads a token as a hexadecimal number: optional leading white space, an optional "0x" or "0X", one or more
// digits, optional trailing white space, nothing else. Returns the low 8 bits of the value, or nullopt.
[[nodiscard]] std::optional<std::uint8_t> ReadHexBinToken(std::string_view token);

// Reads a whole HEXBIN file from its current position (the start) into a buffer the caller has cleared: the k-th
// value is stored at address k and marked; lines of white space only are skipped. `fileLength` is for the
// percentage after every line (position after the line × 100 ÷ length). Returns the number of bytes stored, which
// becomes the used size. A token that is not a hexadecimal number (an empty one included) or values past
// ImageBuffer::kMaxImageSize refuse the whole file with a message naming the line (quoting at most 80 characters of
// the token): the result is nullopt and the cells the file had filled are emptied again (used size 0). The text is
// read as it streams past, token by token: memory stays at one read chunk and the image, whatever the lines hold.
[[nodiscard]] std::optional<std::uint32_t> LoadHexBin(std::FILE* file, std::uint64_t fileLength, ImageBuffer& buffer,
                                                      const PercentCallback& progress, Prompter& prompter);

// Appends the HEXBIN text of the cells first … end − 1 of the used part to `out` (the last used cell ends the file).
void AppendHexBinText(const ImageBuffer& buffer, std::uint32_t first, std::uint32_t end, std::string& out);

// The whole HEXBIN text of the used part, marked cells or not.
std::string SaveHexBin(const ImageBuffer& buffer);

}  // namespace quillon
