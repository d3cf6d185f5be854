/*
 * Folds 64-byte blocks into the four MD5 chaining words, the part of the digest that Md5Builder
 * and Md5Hasher share. Md5Transform walks the blocks in order; for each, TransformBlock loads
 * sixteen words, runs four rounds of sixteen steps on working copies and adds the result to the
 * state. The state is the only thing carried from block to block, so a message may be fed over
 * several calls as long as its blocks arrive in order. Padding, the message length and the digest
 * text are left to the callers.
 */
#include "hash/md5_core.h"

#include <bit>
#include <cstring>

// The rounds are written out step by step: the 64 steps of a block then form one straight dependency chain through
// the chaining words that the compiler schedules well, which is what makes hashing large files fast.
namespace quillon {

namespace {

// Round functions in forms that let the part not depending on the newest word (b) be computed early.
// F: where b is 1 take c, else d.  G: where d is 1 take b, else c (the two halves share no bits, so + is |).
constexpr std::uint32_t F(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return d ^ (b & (c ^ d)); }
constexpr std::uint32_t H(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; }
// Where b is 1 the result is the complement of c; where b is 0 it is c with the bits flipped where
// d is 0.
constexpr std::uint32_t I(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return c ^ (b | ~d); }

// In all four step templates xt is the message word with the step's constant already added. Sums
// wrap modulo 2^32, which unsigned arithmetic guarantees and MD5 requires.
template <int Shift>
inline void StepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  a = b + std::rotl(a + xt + F(b, c, d), Shift);
}

template <int Shift>
inline void StepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  // This half needs no b, so it can be added before the previous step has delivered b; the b & d
  // half follows in the next line.
  a += xt + (c & ~d);
  a = b + std::rotl(a + (b & d), Shift);
}

template <int Shift>
inline void StepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  a = b + std::rotl(a + xt + H(b, c, d), Shift);
}

template <int Shift>
inline void StepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  a = b + std::rotl(a + xt + I(b, c, d), Shift);
}

// MD5 reads words as little-endian: bytes 01 02 03 04 become 0x04030201. The copy lets the block
// start at any address, and big-endian machines swap each word afterwards.
inline void LoadWords(const std::uint8_t* block, std::uint32_t (&x)[16]) {
  std::memcpy(x, block, 64);
  if constexpr (std::endian::native == std::endian::big) {
    for (auto& word : x) word = __builtin_bswap32(word);
  }
}

void TransformBlock(Md5State& state, const std::uint8_t* block) {
  std::uint32_t x[16];
  LoadWords(block, x);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

  // The arguments rotate instead of the values: the word one step writes is passed as b to the
  // next, and after four steps the roles are back where they began. This round takes the words in
  // order 0 to 15.
  StepF<7>(a, b, c, d, x[0] + 0xd76aa478U);
  StepF<12>(d, a, b, c, x[1] + 0xe8c7b756U);
  StepF<17>(c, d, a, b, x[2] + 0x242070dbU);
  StepF<22>(b, c, d, a, x[3] + 0xc1bdceeeU);
  StepF<7>(a, b, c, d, x[4] + 0xf57c0fafU);
  StepF<12>(d, a, b, c, x[5] + 0x4787c62aU);
  StepF<17>(c, d, a, b, x[6] + 0xa8304613U);
  StepF<22>(b, c, d, a, x[7] + 0xfd469501U);
  StepF<7>(a, b, c, d, x[8] + 0x698098d8U);
  StepF<12>(d, a, b, c, x[9] + 0x8b44f7afU);
  StepF<17>(c, d, a, b, x[10] + 0xffff5bb1U);
  StepF<22>(b, c, d, a, x[11] + 0x895cd7beU);
  StepF<7>(a, b, c, d, x[12] + 0x6b901122U);
  StepF<12>(d, a, b, c, x[13] + 0xfd987193U);
  StepF<17>(c, d, a, b, x[14] + 0xa679438eU);
  StepF<22>(b, c, d, a, x[15] + 0x49b40821U);

  // The word index advances by 5 modulo 16 from 1: 1, 6, 11, 0, and so on, so each word is used
  // once.
  StepG<5>(a, b, c, d, x[1] + 0xf61e2562U);
  StepG<9>(d, a, b, c, x[6] + 0xc040b340U);
  StepG<14>(c, d, a, b, x[11] + 0x265e5a51U);
  StepG<20>(b, c, d, a, x[0] + 0xe9b6c7aaU);
  StepG<5>(a, b, c, d, x[5] + 0xd62f105dU);
  StepG<9>(d, a, b, c, x[10] + 0x02441453U);
  StepG<14>(c, d, a, b, x[15] + 0xd8a1e681U);
  StepG<20>(b, c, d, a, x[4] + 0xe7d3fbc8U);
  StepG<5>(a, b, c, d, x[9] + 0x21e1cde6U);
  StepG<9>(d, a, b, c, x[14] + 0xc33707d6U);
  StepG<14>(c, d, a, b, x[3] + 0xf4d50d87U);
  StepG<20>(b, c, d, a, x[8] + 0x455a14edU);
  StepG<5>(a, b, c, d, x[13] + 0xa9e3e905U);
  StepG<9>(d, a, b, c, x[2] + 0xfcefa3f8U);
  StepG<14>(c, d, a, b, x[7] + 0x676f02d9U);
  StepG<20>(b, c, d, a, x[12] + 0x8d2a4c8aU);

  // Here the index starts at 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
  StepH<4>(a, b, c, d, x[5] + 0xfffa3942U);
  StepH<11>(d, a, b, c, x[8] + 0x8771f681U);
  StepH<16>(c, d, a, b, x[11] + 0x6d9d6122U);
  StepH<23>(b, c, d, a, x[14] + 0xfde5380cU);
  StepH<4>(a, b, c, d, x[1] + 0xa4beea44U);
  StepH<11>(d, a, b, c, x[4] + 0x4bdecfa9U);
  StepH<16>(c, d, a, b, x[7] + 0xf6bb4b60U);
  StepH<23>(b, c, d, a, x[10] + 0xbebfbc70U);
  StepH<4>(a, b, c, d, x[13] + 0x289b7ec6U);
  StepH<11>(d, a, b, c, x[0] + 0xeaa127faU);
  StepH<16>(c, d, a, b, x[3] + 0xd4ef3085U);
  StepH<23>(b, c, d, a, x[6] + 0x04881d05U);
  StepH<4>(a, b, c, d, x[9] + 0xd9d4d039U);
  StepH<11>(d, a, b, c, x[12] + 0xe6db99e5U);
  StepH<16>(c, d, a, b, x[15] + 0x1fa27cf8U);
  StepH<23>(b, c, d, a, x[2] + 0xc4ac5665U);

  // Here it starts at 0 and advances by 7 modulo 16: 0, 7, 14, 5, 12.
  StepI<6>(a, b, c, d, x[0] + 0xf4292244U);
  StepI<10>(d, a, b, c, x[7] + 0x432aff97U);
  StepI<15>(c, d, a, b, x[14] + 0xab9423a7U);
  StepI<21>(b, c, d, a, x[5] + 0xfc93a039U);
  StepI<6>(a, b, c, d, x[12] + 0x655b59c3U);
  StepI<10>(d, a, b, c, x[3] + 0x8f0ccc92U);
  StepI<15>(c, d, a, b, x[10] + 0xffeff47dU);
  StepI<21>(b, c, d, a, x[1] + 0x85845dd1U);
  StepI<6>(a, b, c, d, x[8] + 0x6fa87e4fU);
  StepI<10>(d, a, b, c, x[15] + 0xfe2ce6e0U);
  StepI<15>(c, d, a, b, x[6] + 0xa3014314U);
  StepI<21>(b, c, d, a, x[13] + 0x4e0811a1U);
  StepI<6>(a, b, c, d, x[4] + 0xf7537e82U);
  StepI<10>(d, a, b, c, x[11] + 0xbd3af235U);
  StepI<15>(c, d, a, b, x[2] + 0x2ad7d2bbU);
  StepI<21>(b, c, d, a, x[9] + 0xeb86d391U);

  // The state still holds the values from before this block, since the rounds changed only the
  // copies; MD5 adds the two rather than replacing the old ones.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

// A count of 0 reads nothing and leaves the state as it was, which HashStream relies on when its
// last chunk is shorter than 64 bytes.
void Md5Transform(Md5State& state, const std::uint8_t* blocks, std::size_t blockCount) {
  for (std::size_t i = 0; i < blockCount; ++i) TransformBlock(state, blocks + i * 64);
}

}  // namespace quillon
