#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "device/hid_transport.h"

namespace quillon {

// The emulated programmer box behind the transport seam, with its state in `folder` (see src/emulator/README.md):
// emulator.ini (chip model, identity, fault plan), memory.bin (the chip's cells) and state.ini (the lock).
// A missing folder or file is created with its defaults (a blank KV5512). The chip's state is saved on every
// Close, so that the next run that loads the folder sees the same chip.
// Returns nullptr, with `error` naming the file (and the line, for a text file), when the state is malformed or
// cannot be read or created.
std::unique_ptr<HidTransport> MakeEmulatorTransport(const std::filesystem::path& folder, std::string& error);

// The product string every emulated box reports.
inline constexpr const char* kEmulatedBoxProduct = "Quillon emulated programmer";

// The device path an emulated box is listed with (and chosen by, with --box): its folder, absolute and without a
// trailing separator.
std::string EmulatedBoxPath(const std::filesystem::path& folder);

}  // namespace quillon
