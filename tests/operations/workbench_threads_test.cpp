// Two Workbenches driven at once from two threads, as a gang drives its boxes: each over an emulated box of its own
// (a different chip identifier, firmware text and image; one chip has a cell that never programs), sharing only the
// clock they were both handed. Each box's log, message boxes, verdict and chip hold what happened to that box alone.
#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emulator/emulator_transport.h"
#include "operations/workbench.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// Everything a front end hands one box's Workbench, but for the clock.
struct ThreadedBox {
  ThreadedBox(const std::filesystem::path& folder, Clock& clock, std::uint8_t seed) {
    std::string error;
    transport = MakeEmulatorTransport(folder, error);
    EXPECT_NE(transport, nullptr) << error;
    std::vector<std::uint8_t> bytes(kImageSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    image.Write(0, bytes.data(), kImageSize);
    range.lengthText = std::to_string(kImageSize);
    fields.SelectChipTypeEntry("KV5512");
    bench =
        std::make_unique<Workbench>(WorkbenchSeams{*transport, console, prompter, progress, sleeper, image, grid, range,
                                                   fields, rollnumView, searchFill, clock, settings, CodePage()});
  }

  // What the window's buttons do for one chip: chip type, chip id, versions, then the automatic sequence.
  bool BurnOneChip() {
    DeviceOperations& device = bench->Device();
    return device.SelectChipType() && device.ReadChipId() && device.ShowVersions() && device.AutoSequence();
  }

  static constexpr std::uint32_t kImageSize = 2048;
  std::unique_ptr<HidTransport> transport;
  testing::RecordingConsole console;
  testing::ScriptedPrompter prompter;
  testing::RecordingProgress progress;
  testing::RecordingSleeper sleeper;
  ImageBuffer image;
  NullGridView grid;
  PlainRangeFields range;
  PlainOperationFields fields;
  PlainRollnumView rollnumView;
  PlainSearchFillView searchFill;
  MemorySettingsStore settings;
  std::unique_ptr<Workbench> bench;
};

TEST(WorkbenchThreadsTest, TwoBoxesAtOnceShareNothingButTheClock) {
  testing::TempDir root;
  // Answers take a while, so the two sequences overlap from the first report to the last.
  root.WriteFile("a/emulator.ini", "chip_id = 0xA11A\nfirmware_version = BOX-ALPHA\nreport_delay_us = 300\n");
  root.WriteFile("b/emulator.ini",
                 "chip_id = 0xB22B\nfirmware_version = BOX-BRAVO\nreport_delay_us = 300\nstuck_bits = 0x0123:0xFF\n");
  SystemClock clock;
  ThreadedBox a(root.Path() / "a", clock, 0x11);
  ThreadedBox b(root.Path() / "b", clock, 0x77);
  ASSERT_TRUE(a.transport && b.transport);

  std::array<bool, 2> passed{};
  {
    std::latch start(2);
    std::jthread first([&] {
      start.arrive_and_wait();
      passed[0] = a.BurnOneChip();
    });
    std::jthread second([&] {
      start.arrive_and_wait();
      passed[1] = b.BurnOneChip();
    });
  }
  a.transport->Close();
  b.transport->Close();

  EXPECT_TRUE(passed[0]) << a.bench->Log().Text();
  EXPECT_FALSE(passed[1]) << b.bench->Log().Text();
  EXPECT_TRUE(a.bench->Device().LastOk());
  EXPECT_FALSE(b.bench->Device().LastOk());
  EXPECT_EQ(a.bench->Device().ChipId(), "A11A");
  EXPECT_EQ(b.bench->Device().ChipId(), "B22B");

  // Each log tells its own box's story and nothing of the other's.
  const std::string& logA = a.bench->Log().Text();
  const std::string& logB = b.bench->Log().Text();
  for (const auto& [own, other] : {std::pair{&logA, &logB}, std::pair{&logB, &logA}}) {
    const bool isA = own == &logA;
    EXPECT_NE(own->find(isA ? "CHIP_ID = 0xA11A" : "CHIP_ID = 0xB22B"), std::string::npos) << *own;
    EXPECT_NE(own->find(isA ? "BOX-ALPHA" : "BOX-BRAVO"), std::string::npos) << *own;
    EXPECT_EQ(own->find(isA ? "0xB22B" : "0xA11A"), std::string::npos) << *own;
    EXPECT_EQ(own->find(isA ? "BOX-BRAVO" : "BOX-ALPHA"), std::string::npos) << *own;
  }
  // Only the failing box showed a message box; only the passing one's progress reached the end.
  EXPECT_TRUE(a.prompter.messages.empty()) << a.prompter.messages.front();
  EXPECT_FALSE(b.prompter.messages.empty());
  EXPECT_EQ(a.progress.Last(), 100);

  // Each chip holds its own image (the faulty cell aside).
  const auto chip = [&root](const char* name) {
    return testing::TempDir::ReadFile(root.Path() / name / "memory.bin").substr(0, ThreadedBox::kImageSize);
  };
  const auto imageOf = [](const ThreadedBox& box) {
    std::string bytes;
    for (std::uint32_t i = 0; i < ThreadedBox::kImageSize; ++i) bytes += static_cast<char>(box.image.ByteAt(i));
    return bytes;
  };
  EXPECT_EQ(chip("a"), imageOf(a));
  std::string expectedB = imageOf(b);
  expectedB[0x123] = '\0';
  EXPECT_EQ(chip("b"), expectedB);
}

}  // namespace
}  // namespace quillon
