#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid_transport.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/range_fields.h"
#include "image/search_fill_view.h"
#include "operations/device_operations.h"
#include "operations/operation_fields.h"
#include "operations/workbench.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"
#include "rollnum/rollnum_view.h"

// What several benchmarks share: nobody answers their message boxes, their image is the same firmware-like
// pattern (not one repeated byte, so nothing along the way can take a shortcut over it), and a box's Workbench is
// wired the one way below.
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

// One box's Workbench over plain views, as the window would have them for a 16 KiB burn: the sample firmware in the
// image, start "0000" and length "16384", KV5512 chosen, rolling codes off, every question answered with no. The
// box, its console and its pauses are the benchmark's, since those are what benchmarks time or replace.
class BenchWorkbench {
 public:
  static constexpr std::size_t kImageSize = 16384;

  BenchWorkbench(HidTransport& transport, Console& console, Sleeper& sleeper)
      : workbench_(WorkbenchSeams{transport, console, prompter_, progress_, sleeper, image_, grid_, range_, fields_,
                                  rollnumView_, searchFill_, clock_, settings_, CodePage("ASCII")}) {}
  BenchWorkbench(const BenchWorkbench&) = delete;
  BenchWorkbench& operator=(const BenchWorkbench&) = delete;

  DeviceOperations& Device() { return workbench_.Device(); }

 private:
  static ImageBuffer SampleImage() {
    ImageBuffer image;
    LoadSampleFirmware(image, kImageSize);
    return image;
  }
  static PlainOperationFields Kv5512Chosen() {
    PlainOperationFields fields;
    fields.chipTypeEntry = "KV5512";
    return fields;
  }

  // Declared before the Workbench, which refers to all of them.
  SilentPrompter prompter_;
  NullProgress progress_;
  NullGridView grid_;
  ImageBuffer image_ = SampleImage();
  PlainRangeFields range_;  // "0000", "16384"
  PlainOperationFields fields_ = Kv5512Chosen();
  PlainRollnumView rollnumView_;
  PlainSearchFillView searchFill_;
  SystemClock clock_;
  MemorySettingsStore settings_;
  Workbench workbench_;
};

}  // namespace quillon
