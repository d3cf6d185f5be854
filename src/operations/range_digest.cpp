/*
 * Hashes the buffer in place when the range lies inside it, and otherwise hashes a zero-filled
 * copy holding whatever part the buffer has.
 */
#include "operations/range_digest.h"

#include <algorithm>
#include <vector>

#include "hash/md5_hasher.h"

namespace quillon {

std::string RangeDigest(const ImageBuffer& image, std::uint32_t start, std::uint32_t count, const CodePage& codePage) {
  Md5Hasher hasher(codePage);
  // Summed in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32.
  const std::uint64_t end = std::uint64_t{start} + count;
  if (end <= image.Size()) return hasher.HashBuffer(image.Data() + start, count);
  std::vector<std::uint8_t> bytes(count, 0x00);
  if (start < image.Size()) {
    const auto held = static_cast<std::size_t>(image.Size() - start);
    std::copy_n(image.Data() + start, held, bytes.begin());
  }
  return hasher.HashBuffer(bytes.data(), bytes.size());
}

}  // namespace quillon
