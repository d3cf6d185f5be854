#include "rollnum/sync_code_rule.h"

#include <bit>

#include "platform/text_format.h"

namespace quillon {

namespace {

bool Bit(std::uint32_t value, int index) { return ((value >> index) & 1U) != 0; }

// No six neighbouring bits may be all equal.
bool PassesRunRule(std::uint32_t value) {
  for (int start = 0; start <= 26; ++start) {
    const std::uint32_t window = (value >> start) & 0x3FU;
    if (window == 0 || window == 0x3F) return false;
  }
  return true;
}

bool PassesChangeRule(std::uint32_t value) {
  const int changes = std::popcount((value ^ (value >> 1)) & 0x7FFFFFFFU);
  return changes <= 24;
}

bool PassesBalanceRule(std::uint32_t value) {
  const int ones = std::popcount(value);
  const int zeros = 32 - ones;
  const int difference = ones > zeros ? ones - zeros : zeros - ones;
  return difference < 10;
}

// A code that resembles itself shifted by 8 to 15 bits correlates badly; only a surplus of equal pairs counts.
bool PassesShiftCorrelationRule(std::uint32_t value) {
  for (int shift = 8; shift <= 15; ++shift) {
    int equal = 0;
    int differing = 0;
    for (int j = 0; j <= 31 - shift; ++j) {
      if (Bit(value, j) == Bit(value, j + shift)) {
        ++equal;
      } else {
        ++differing;
      }
    }
    if (equal > differing && equal - differing >= 12) return false;
  }
  return true;
}

std::uint32_t Advance32Steps(std::uint32_t state) {
  for (int step = 0; step < 32; ++step) {
    const bool out = (state & 1U) != 0;
    state >>= 1;
    if (out) state ^= 0xE0000200U;
  }
  return state;
}

}  // namespace

bool IsGoodSyncCode(std::uint32_t value) {
  return PassesRunRule(value) && PassesChangeRule(value) && PassesBalanceRule(value) &&
         PassesShiftCorrelationRule(value);
}

std::vector<std::uint32_t> RfAddressList() {
  std::vector<std::uint32_t> addresses;
  addresses.reserve(1000);
  for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
    // The state keeps running from where it stopped; it is never reset to the seed. A nonzero state stays nonzero,
    // and for these seeds a passing value comes within ten rounds.
    std::uint32_t state = Advance32Steps(seed);
    while (!IsGoodSyncCode(state)) state = Advance32Steps(state);
    addresses.push_back(state);
  }
  return addresses;
}

void GenerateRfAddresses(Console& out) {
  for (const std::uint32_t address : RfAddressList()) {
    out.Print(StrFormat("%lx\n", static_cast<unsigned long>(address)));
  }
}

}  // namespace quillon
