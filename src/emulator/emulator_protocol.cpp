/*
 * Holds the table of commands the emulated box understands and finds its rows by enum value, by
 * name or by the category and code bytes of a request. The settings parser uses the names, and
 * both searches return nothing when no row matches.
 */
#include "emulator/emulator_protocol.h"

namespace quillon::emulator {

namespace {

// Row n has to describe the command whose enum value is n, because InfoOf indexes the table
// directly. Names stay lower case, since ParseCommandList lowers its input before comparing. The
// closing flag decides whether emulator.ini may override the command's result byte.
constexpr BoxCommandInfo kCommands[kBoxCommandCount]{
    {BoxCommand::EnterOtpSpiMode, "enter-otp-spi-mode", Category::Mem, mem::kEnterOtpSpiMode, true},
    {BoxCommand::ExitOtpSpiMode, "exit-otp-spi-mode", Category::Mem, mem::kExitOtpSpiMode, true},
    {BoxCommand::MemRead, "mem-read", Category::Mem, mem::kMemRead, false},
    {BoxCommand::MemWrite, "mem-write", Category::Mem, mem::kMemWrite, false},
    {BoxCommand::Lock, "lock", Category::Mem, mem::kLock, true},
    {BoxCommand::BlankCheck, "blank-check", Category::Mem, mem::kBlankCheck, true},
    {BoxCommand::OtpSpiReset, "otp-spi-reset", Category::Mem, mem::kOtpSpiReset, true},
    {BoxCommand::BistBlankTest, "bist-blank-test", Category::Mem, mem::kBistBlankTest, true},
    {BoxCommand::BistWordBitLineTest, "bist-word-bit-line-test", Category::Mem, mem::kBistWordBitLineTest, true},
    {BoxCommand::BistPreProgramTest, "bist-pre-program-test", Category::Mem, mem::kBistPreProgramTest, true},
    {BoxCommand::EraseBlocks, "erase-blocks", Category::Mem, mem::kEraseBlocks, false},
    {BoxCommand::EraseAll, "erase-all", Category::Mem, mem::kEraseAll, false},
    {BoxCommand::SetChipType, "set-chip-type", Category::Cmd, cmd::kSetChipType, false},
    {BoxCommand::DetectChip, "detect-chip", Category::Cmd, cmd::kDetectChip, true},
    {BoxCommand::GetChipId, "get-chip-id", Category::Cmd, cmd::kGetChipId, false},
    {BoxCommand::GetFirmwareVersion, "get-firmware-version", Category::Cmd, cmd::kGetFirmwareVersion, false},
};

}  // namespace

std::span<const BoxCommandInfo> AllBoxCommands() { return kCommands; }

// There is no range check, so a number cast to BoxCommand must be below kBoxCommandCount.
const BoxCommandInfo& InfoOf(BoxCommand command) { return kCommands[static_cast<std::size_t>(command)]; }

std::optional<BoxCommand> BoxCommandByName(std::string_view name) {
  for (const auto& info : kCommands) {
    if (info.name == name) return info.command;
  }
  return std::nullopt;
}

std::optional<BoxCommand> BoxCommandByCode(std::uint8_t category, std::uint8_t code) {
  for (const auto& info : kCommands) {
    // Both bytes have to match: a code is looked up only within its own category.
    if (static_cast<std::uint8_t>(info.category) == category && info.code == code) return info.command;
  }
  return std::nullopt;
}

}  // namespace quillon::emulator
