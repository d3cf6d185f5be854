#include "emulator/chip_model.h"

namespace quillon::emulator {

namespace {

constexpr std::size_t kKiB = 1024;

// OTP sizes: the KV5512 holds 32 KiB; the KV5520 is the small part with 16 KiB, enough for the rolling-code
// record below 0x4000. The XF8M01 is 1 MiB in 16 blocks of 64 KiB.
constexpr ChipModelInfo kModels[]{
    {ChipModel::Kv5512, "KV5512", 0x01, MemoryKind::Otp, 32 * kKiB, 32 * kKiB, 0x5512},
    {ChipModel::FpgaKv5512, "FPGA_KV5512", 0x41, MemoryKind::Otp, 32 * kKiB, 32 * kKiB, 0x5512},
    {ChipModel::Kv5520, "KV5520", 0x03, MemoryKind::Otp, 16 * kKiB, 16 * kKiB, 0x5520},
    {ChipModel::Xf8m01, "XF8M01", 0x81, MemoryKind::Flash, 1024 * kKiB, 64 * kKiB, 0x8101},
};

}  // namespace

const ChipModelInfo& InfoOf(ChipModel model) { return kModels[static_cast<std::size_t>(model)]; }

std::optional<ChipModel> ChipModelByName(std::string_view name) {
  for (const auto& info : kModels) {
    if (info.name == name) return info.model;
  }
  return std::nullopt;
}

bool IsKnownChipTypeCode(std::uint8_t code) { return code == 0x00 || code == 0x01 || code == 0x03 || code == 0x81; }

std::size_t MemorySizeOfChipTypeCode(std::uint8_t code) {
  switch (code) {
    case 0x01: return InfoOf(ChipModel::Kv5512).memorySize;
    case 0x03: return InfoOf(ChipModel::Kv5520).memorySize;
    case 0x81: return InfoOf(ChipModel::Xf8m01).memorySize;
    default: return 0;
  }
}

}  // namespace quillon::emulator
