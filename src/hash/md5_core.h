#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The MD5 compression function of RFC 1321, over whole 64-byte blocks. Md5Hasher builds the one-shot digests on it.
namespace quillon {

using Md5State = std::array<std::uint32_t, 4>;  // the chaining words A, B, C, D

// The initial chaining words of RFC 1321.
inline constexpr Md5State kMd5InitialState{0x67452301U, 0xefcdab89U, 0x98badcfeU, 0x10325476U};

// Runs `blockCount` consecutive 64-byte blocks starting at `blocks` (any alignment) through the compression function.
void Md5Transform(Md5State& state, const std::uint8_t* blocks, std::size_t blockCount);

}  // namespace quillon
