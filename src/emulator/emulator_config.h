#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/chip_model.h"
#include "emulator/emulator_protocol.h"

// The settings of the emulated box as emulator.ini states them: the chip in the socket, what the box answers
// about itself, and the fault plan. src/emulator/README.md documents every key.
namespace quillon::emulator {

// A cell whose bits in `mask` never take a programmed value: they keep the blank value of the memory.
struct StuckBits {
  std::uint32_t address = 0;
  std::uint8_t mask = 0;
};

struct EmulatorConfig {
  ChipModel model = DefaultChipModel();
  std::optional<std::uint16_t> chipId;                                 // when absent, the model's own identifier
  std::string firmwareVersion = "QPB-EMU 1.0";                         // 8-bit text, at most 60 bytes
  std::optional<std::string> serialNumber;                             // when absent, "EMU-" and the folder's name
  std::array<bool, kBoxCommandCount> denied{};                         // answered with the denied flag
  std::array<bool, kBoxCommandCount> wrongEcho{};                      // answered with a wrong command byte
  std::array<std::optional<std::uint8_t>, kBoxCommandCount> result{};  // result byte overrides
  std::optional<std::uint64_t> silentAfter;                            // reports answered before the box falls silent
  std::optional<std::uint64_t> unplugAfter;                            // reports answered before the box is unplugged
  std::vector<std::uint32_t> corrupt;                                  // addresses whose byte reads back inverted
  std::uint64_t reportDelayUs = 0;                                     // time the box takes to answer one report
  std::optional<std::uint32_t> splitAnswers;  // a read is answered in data answers of at most this many bytes
  std::optional<std::uint32_t> shortAnswers;  // every answer reaches the host with only this many bytes
  std::vector<StuckBits> stuckBits;           // cells whose masked bits never program
  std::uint64_t silentTimeoutMs = 30000;      // how long a read waits for a box that says nothing
  bool dropWriteEnd = false;                  // the end-of-write marker gets no answer
  bool absent = false;                        // no box at all: Open fails

  bool Denies(BoxCommand command) const { return denied[static_cast<std::size_t>(command)]; }
  bool EchoesWrongly(BoxCommand command) const { return wrongEcho[static_cast<std::size_t>(command)]; }
  std::optional<std::uint8_t> ResultOf(BoxCommand command) const { return result[static_cast<std::size_t>(command)]; }
  std::uint16_t ChipIdOrDefault() const { return chipId.value_or(InfoOf(model).defaultChipId); }
};

inline constexpr std::size_t kMaxFirmwareVersionLength = 60;
inline constexpr std::size_t kMaxSerialNumberLength = 64;

// Reads emulator.ini text (CR LF or LF; '#' or ';' starts a comment line; blank lines ignored) over the defaults
// already in `config`. `fileName` names the file in errors. False, with `error` set to
// "<fileName>:<line>: <what is wrong>", for an unknown or repeated key, a line without "=", or a bad value.
bool ParseEmulatorConfig(std::string_view text, const std::string& fileName, EmulatorConfig& config,
                         std::string& error);

// The text written into a new folder: every key, commented out at its default, with a line on what it does.
std::string DefaultEmulatorIniText();

}  // namespace quillon::emulator
