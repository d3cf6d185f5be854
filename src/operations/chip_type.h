#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/chip_models.h"

// The chip-type list's entries as the operations use them, read from the chip model table (device/chip_models.h).
namespace quillon {

// ChipType codes.
inline constexpr std::uint8_t kChipTypeNone = 0;

inline constexpr const char* kEntryNone = "None";
inline constexpr const char* kEntryKv5512 = "KV5512";
inline constexpr const char* kEntryKv5520 = "KV5520";
inline constexpr const char* kEntryXf8m01 = "XF8M01";
inline constexpr const char* kEntryFpgaKv5512 = "FPGA_KV5512";

// The code for an entry, compared exactly; "None", the empty text and any other text give 0.
std::uint8_t ChipTypeOfEntry(std::string_view entry);

// The entry DetectChip's model code selects; empty for a code no model answers (no entry selected).
std::string_view EntryOfModelCode(std::uint32_t modelCode);

// True when `entry` is an entry of the list (exactly).
bool IsChipTypeEntry(std::string_view entry);

// The entry `text` names in any case ("kv5512" names "KV5512"), as a command line takes a model; nothing when the
// list has no such entry.
std::optional<std::string> ChipTypeEntryNamed(std::string_view text);

// The entries as one text, "None, KV5512, KV5520, XF8M01, FPGA_KV5512", for help texts and messages.
std::string ChipTypeEntryList();

}  // namespace quillon
