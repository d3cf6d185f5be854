#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Every chip model the tool knows, one row each: what the chip-type list shows, what the host sends and receives
// for it, how its cells take a write, its memory and what the automatic sequence runs before the burn. The
// operations, the automatic sequence, the window's list, the command line's --chip and the emulated box all read
// this table; a new chip model is a new row (and, when its cells behave in a new way, the emulator's physics).
namespace quillon {

// How a chip's cells take a write: an OTP bit can only be set (blank 0x00), a flash bit only cleared (blank 0xFF,
// erased block by block).
enum class CellKind { Otp, Flash };

inline constexpr std::uint8_t BlankCell(CellKind kind) { return kind == CellKind::Otp ? 0x00 : 0xFF; }

// The self tests the automatic sequence runs before the burn.
enum class AutoSelfTests {
  None,       // "自动 ＝ 烧写 + 校验"
  BlankTest,  // "自动 ＝ 查空测试 + 烧写 + 校验"
  All,        // "自动 ＝ 查空测试 + 字位线测试 + 预编程测试 + 烧写 + 校验"
};

struct ChipModelSpec {
  std::string_view name;    // the chip-type list's entry; also the name in --chip and emulator.ini
  std::uint8_t chipType;    // the code SetChipType sends (0: none)
  std::uint8_t detectCode;  // what DetectChip answers for a chip of this model (0: never detected)
  CellKind kind;
  std::uint32_t memorySize;     // bytes; 0 for the "None" entry
  std::uint32_t blockSize;      // a flash's erase block; the whole memory for an OTP
  std::uint16_t defaultChipId;  // what the emulated box answers to get-chip-id unless told otherwise
  bool readsChipIdOnSelect;     // selecting it sets the range to 0000 and 128 bytes and reads the chip id
  AutoSelfTests autoSelfTests;
};

inline constexpr std::uint32_t kKiB = 1024;

// In the order of the chip-type list; "None" is selected at start.
inline constexpr std::array<ChipModelSpec, 5> kChipModels{{
    {"None", 0x00, 0x00, CellKind::Otp, 0, 0, 0, false, AutoSelfTests::None},
    {"KV5512", 0x01, 0x01, CellKind::Otp, 32 * kKiB, 32 * kKiB, 0x5512, false, AutoSelfTests::All},
    // The small part with 16 KiB, enough for the rolling-code record below 0x4000.
    {"KV5520", 0x03, 0x03, CellKind::Otp, 16 * kKiB, 16 * kKiB, 0x5520, true, AutoSelfTests::None},
    {"XF8M01", 0x81, 0x81, CellKind::Flash, 1024 * kKiB, 64 * kKiB, 0x8101, false, AutoSelfTests::None},
    // The FPGA variant takes the KV5512's chip type.
    {"FPGA_KV5512", 0x01, 0x41, CellKind::Otp, 32 * kKiB, 32 * kKiB, 0x5512, false, AutoSelfTests::BlankTest},
}};

// The row of a list entry, compared exactly; nullptr for any other text (and the empty one).
const ChipModelSpec* ChipModelOfEntry(std::string_view name);
// The row a person names, in any case ("kv5512", "none"), as --chip, gang --chip and emulator.ini take it;
// nullptr for a name no row has.
const ChipModelSpec* ChipModelNamed(std::string_view name);
// The row DetectChip's answer names; nullptr for a code no model answers.
const ChipModelSpec* ChipModelOfDetectCode(std::uint32_t detectCode);
// The first row that sends this chip type (KV5512 for 1); nullptr for a code no model has.
const ChipModelSpec* ChipModelOfChipType(std::uint8_t chipType);

}  // namespace quillon
