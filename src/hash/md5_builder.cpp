#include "hash/md5_builder.h"

#include <algorithm>
#include <cstring>

#include "hash/md5_hasher.h"

namespace quillon {

void Md5Builder::Add(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  totalLength_ += length;
  if (pendingLength_ > 0) {
    const std::size_t taken = std::min(length, sizeof pending_ - pendingLength_);
    std::memcpy(pending_ + pendingLength_, bytes, taken);
    pendingLength_ += taken;
    bytes += taken;
    length -= taken;
    if (pendingLength_ < sizeof pending_) return;
    Md5Transform(state_, pending_, 1);
    pendingLength_ = 0;
  }
  const std::size_t whole = length / 64;
  if (whole > 0) Md5Transform(state_, bytes, whole);
  pendingLength_ = length % 64;
  if (pendingLength_ > 0) std::memcpy(pending_, bytes + whole * 64, pendingLength_);
}

std::string Md5Builder::Finish() {
  // The tail, one 0x80 byte, zeros, and the length in bits as a 64-bit little-endian number at the end of the last
  // block; a second block is needed when fewer than 9 bytes are left after the tail.
  std::uint8_t last[128] = {};
  std::memcpy(last, pending_, pendingLength_);
  last[pendingLength_] = 0x80;
  const std::size_t blocks = pendingLength_ < 56 ? 1 : 2;
  const std::uint64_t bitLength = totalLength_ * 8;
  for (std::size_t i = 0; i < 8; ++i) last[blocks * 64 - 8 + i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
  Md5Transform(state_, last, blocks);
  Md5Digest digest{};
  for (std::size_t word = 0; word < 4; ++word) {
    for (std::size_t i = 0; i < 4; ++i) digest[word * 4 + i] = static_cast<std::uint8_t>(state_[word] >> (8 * i));
  }
  state_ = kMd5InitialState;
  pendingLength_ = 0;
  totalLength_ = 0;
  return DigestText(digest);
}

}  // namespace quillon
