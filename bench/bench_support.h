#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_buffer.h"
#include "platform/prompter.h"

// What several benchmarks share: nobody answers their message boxes, and their image is the same firmware-like
// pattern (not one repeated byte, so nothing along the way can take a shortcut over it).
namespace quillon {

// Answers every question with no; keeps the messages shown, for a benchmark that wants to report them.
class SilentPrompter final : public Prompter {
 public:
  std::vector<std::string> shown;
  void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
  bool AskYesNo(std::string_view) override { return false; }
  bool AskOkCancel(std::string_view) override { return false; }
};

// `size` bytes of the pattern at address 0 of `image`.
inline void LoadSampleFirmware(ImageBuffer& image, std::size_t size) {
  std::vector<std::uint8_t> firmware(size);
  for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 13 + (i >> 7));
  image.Write(0, firmware.data(), static_cast<std::uint32_t>(firmware.size()));
}

}  // namespace quillon
