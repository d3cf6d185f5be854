#pragma once

#include <cstdint>
#include <string>

#include "image/image_buffer.h"
#include "platform/code_page.h"

namespace quillon {

// MD5 of the bytes [start, start + count) of `image` as a transfer sends them (cells beyond the buffer as 0x00),
// 32 lowercase hexadecimal digits.
std::string RangeDigest(const ImageBuffer& image, std::uint32_t start, std::uint32_t count, const CodePage& codePage);

}  // namespace quillon
