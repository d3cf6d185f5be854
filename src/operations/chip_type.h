#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The chip models the programmer serves: the entries of the chip-type list, the ChipType code sent with
// SetChipType for each, and the model codes DetectChip answers with.
namespace quillon {

// ChipType codes.
inline constexpr std::uint8_t kChipTypeNone = 0;
inline constexpr std::uint8_t kChipTypeKv5512 = 1;  // also FPGA_KV5512
inline constexpr std::uint8_t kChipTypeKv5520 = 3;
inline constexpr std::uint8_t kChipTypeXf8m01 = 0x81;

inline constexpr const char* kEntryNone = "None";
inline constexpr const char* kEntryKv5512 = "KV5512";
inline constexpr const char* kEntryKv5520 = "KV5520";
inline constexpr const char* kEntryXf8m01 = "XF8M01";
inline constexpr const char* kEntryFpgaKv5512 = "FPGA_KV5512";

// The chip-type list's entries, in the order the list holds them; "None" is selected at start.
inline constexpr std::array<const char*, 5> kChipTypeEntries{kEntryNone, kEntryKv5512, kEntryKv5520, kEntryXf8m01,
                                                             kEntryFpgaKv5512};

// The code for an entry, compared exactly; "None", the empty text and any other text give 0.
std::uint8_t ChipTypeOfEntry(std::string_view entry);

// The entry DetectChip's model code selects: 1 "KV5512", 3 "KV5520", 0x41 "FPGA_KV5512", 0x81 "XF8M01"; empty for
// any other code (no entry selected).
std::string_view EntryOfModelCode(std::uint32_t modelCode);

// True when `entry` is one of kChipTypeEntries (exactly).
bool IsChipTypeEntry(std::string_view entry);

}  // namespace quillon
