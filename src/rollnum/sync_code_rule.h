#pragma once

#include <cstdint>
#include <vector>

#include "platform/console.h"

// A statistical quality rule for 32-bit RF sync codes, and the fixed list of RF addresses that pass it.
// Codes read from the sync-code files are never tested against this rule; only the address generator uses it.
namespace quillon {

// True when `value` has no run of more than five equal bits, at most 24 bit changes, 12 to 20 one bits, and no
// shift from 8 to 15 at which equal bit pairs outnumber differing ones by 12 or more.
bool IsGoodSyncCode(std::uint32_t value);

// The 1000 RF addresses, one per seed 1 … 1000: a right-shifting Galois LFSR (feedback 0xE0000200) started at the
// seed and advanced 32 steps at a time until its state passes IsGoodSyncCode.
std::vector<std::uint32_t> RfAddressList();

// Prints the list, one address per line as lowercase hexadecimal without leading zeros ("%lx\n").
void GenerateRfAddresses(Console& out);

}  // namespace quillon
