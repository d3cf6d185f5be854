#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "emulator/chip_memory.h"
#include "emulator/emulator_config.h"

// The folder that holds an emulated box between runs:
//   emulator.ini  the settings and the fault plan (read only; written once, commented, when missing)
//   memory.bin    every cell of the chip, raw, exactly the model's size (created blank when missing)
//   state.ini     what else the chip remembers: "locked = 0|1" (created when missing)
namespace quillon::emulator {

inline constexpr const char* kConfigFileName = "emulator.ini";
inline constexpr const char* kMemoryFileName = "memory.bin";
inline constexpr const char* kStateFileName = "state.ini";

struct LoadedBox {
  EmulatorConfig config;
  ChipMemory memory{DefaultChipModel()};
  bool locked = false;
};

// Loads the box of `folder`, creating the folder and any missing file with its defaults. Nothing, with `error`
// set (naming the file and, for text files, the line), when a file is malformed or cannot be read or written.
std::optional<LoadedBox> LoadEmulatorFolder(const std::filesystem::path& folder, std::string& error);

// Reads memory.bin and state.ini into `memory` (whose model says the size) and `locked`, creating missing files
// blank and unlocked. False, with `error` naming the file (and line), when a file is malformed or unreadable.
bool LoadChipState(const std::filesystem::path& folder, ChipMemory& memory, bool& locked, std::string& error);

// Writes memory.bin and state.ini; each file is replaced whole, so that an interrupted save leaves the old one.
bool SaveChipState(const std::filesystem::path& folder, const ChipMemory& memory, bool locked, std::string& error);

}  // namespace quillon::emulator
