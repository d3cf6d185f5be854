// The device layer against the emulated programmer box: the whole exchange path, with the box's fault plan
// standing in for the faults of a real line (silent box, refusals, wrong echoes, lost markers, unplugging).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/block_transfer.h"
#include "device/command_operations.h"
#include "emulator/emulator_transport.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// Runs the device-layer operations against an emulated box kept in a temporary folder. A test
// calls Plug first, since seams stays null until then, and afterwards reads the outcome from the
// recording console, prompter, progress bar and sleeper.
class DeviceEmulatorTest : public ::testing::Test {
 protected:
  // A box whose emulator.ini holds `ini`.
  void Plug(const std::string& ini) {
    // The zero time-out lets a read from a silent box return at once; otherwise the silence tests
    // would sit out the box's own delay.
    dir.WriteFile("box/emulator.ini", "silent_timeout_ms = 0\n" + ini);
    std::string error;
    transport = MakeEmulatorTransport(dir.Path() / "box", error);
    ASSERT_NE(transport, nullptr) << error;
    seams = std::make_unique<DeviceSeams>(DeviceSeams{*transport, console, prompter, progress, sleeper});
  }
  std::string ChipCells() const { return testing::TempDir::ReadFile(dir.Path() / "box" / "memory.bin"); }

  static ImageBuffer Pattern(std::uint32_t size) {
    ImageBuffer image;
    std::vector<std::uint8_t> bytes(size);
    // Setting bit 0 keeps each byte odd and so never 0 (i = 0 gives 1, i = 1 gives 14 | 1 = 15),
    // which tells a programmed cell from one that still reads 0.
    for (std::uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + 1) | 1);
    image.Write(0, bytes.data(), size);
    return image;
  }

  // Members are destroyed in reverse order, so the seams go before the fakes and the transport
  // they were built from, and the folder object goes last.
  testing::TempDir dir;
  std::unique_ptr<HidTransport> transport;
  testing::RecordingConsole console;
  testing::ScriptedPrompter prompter;
  testing::RecordingProgress progress;
  testing::RecordingSleeper sleeper;
  std::unique_ptr<DeviceSeams> seams;
};

TEST_F(DeviceEmulatorTest, WriteReadAndVerifyRoundTrip) {
  Plug("model = KV5512\n");
  const ImageBuffer image = Pattern(300);
  EXPECT_EQ(WriteBlock(*seams, image, 0, 300), 300u);
  ImageBuffer readBack;
  EXPECT_EQ(ReadBlock(*seams, readBack, 0, 300), 300u);
  EXPECT_EQ(readBack.UsedSize(), 300u);
  EXPECT_TRUE(std::equal(image.Data(), image.Data() + 300, readBack.Data()));
  EXPECT_TRUE(VerifyBlock(*seams, image, 0, 300));
  // 300 bytes take six chunks of at most 52 (5 x 52 = 260, then 40), and six pauses are recorded
  // over the write, the read and the verify together.
  EXPECT_EQ(sleeper.pauses.size(), 6u);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(DeviceEmulatorTest, CorruptCellIsFoundUnlessTheWindowSkipsIt) {
  Plug("model = KV5512\ncorrupt = 0x1FF4\n");
  const ImageBuffer image = Pattern(0x2000);
  ASSERT_EQ(WriteBlock(*seams, image, 0x1F00, 0x100), 0x100u);
  EXPECT_TRUE(VerifyBlockExcept(*seams, image, 0x1F00, 0x100, AddressWindow{0x1FF0, 0x1FFF}));
  EXPECT_FALSE(VerifyBlock(*seams, image, 0x1F00, 0x100));
  // Both verifies have run by now, so a single message shows that the one with the window raised
  // none.
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_NE(prompter.messages[0].find(": 00001FF4 | "), std::string::npos);
}

TEST_F(DeviceEmulatorTest, SilentBoxTimesOut) {
  Plug("silent_after = 0\n");
  // Starts at 9 so that the 0 below proves the failed command overwrote the caller's value.
  std::uint32_t result = 9;
  EXPECT_FALSE(BlankCheck(*seams, result));
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(console.text.ends_with("Receiving Report ...\nTimeout!\nCommand fails.\n"));
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"执行失败！"});
}

TEST_F(DeviceEmulatorTest, RefusedCommandIsDenied) {
  Plug("deny = lock\n");
  std::uint32_t result = 0;
  EXPECT_FALSE(Lock(*seams, result));
  EXPECT_TRUE(console.text.ends_with("\nDevice denied to execute the command.\nCommand is Denied!\n"));
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"拒绝执行！"});
}

TEST_F(DeviceEmulatorTest, WrongEchoIsAReadError) {
  Plug("wrong_echo = get-chip-id\n");
  std::uint16_t id = 0x1111;
  EXPECT_FALSE(GetChipId(*seams, id));
  EXPECT_EQ(id, 0u);
  EXPECT_TRUE(console.text.ends_with("\nRead error!\nCommand fails.\n"));
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"执行失败！"});
}

TEST_F(DeviceEmulatorTest, BoxFallingSilentAfter96ChunksKeepsWholeCommittedUnits) {
  Plug("silent_after = 96\n");
  const ImageBuffer image = Pattern(6000);
  // 96 chunks of 52 bytes are 4992 acknowledged bytes, which is two whole units of 2048 and a
  // remainder that is not counted.
  EXPECT_EQ(WriteBlock(*seams, image, 0, 6000), 4096u);
  // The box programmed what it acknowledged; the count given back is only what the host may rely on.
  const std::string cells = ChipCells();
  ASSERT_GE(cells.size(), 4992u);
  EXPECT_TRUE(std::equal(image.Data(), image.Data() + 4992, reinterpret_cast<const std::uint8_t*>(cells.data())));
  // The 97th chunk would have started here; pattern bytes are never 0, so a 0 shows it was not
  // stored.
  EXPECT_EQ(cells[4992], 0);
}

TEST_F(DeviceEmulatorTest, EndOfWriteMarkerWithoutAnswerCutsBack) {
  Plug("drop_write_end = 1\n");
  const ImageBuffer image = Pattern(4096);
  // Every data byte was sent, yet the last 2048-byte unit does not count without the marker's
  // answer; the 104 bytes below lie inside the first unit, so nothing is left of them.
  EXPECT_EQ(WriteBlock(*seams, image, 0, 4096), 2048u);
  EXPECT_EQ(WriteBlock(*seams, image, 0, 104), 0u);
  EXPECT_EQ(progress.Last(), 100);  // the bar keeps its last value
}

TEST_F(DeviceEmulatorTest, UnpluggedMidTransfer) {
  Plug("unplug_after = 50\n");
  const ImageBuffer image = Pattern(6000);
  EXPECT_EQ(WriteBlock(*seams, image, 0, 6000), 2048u);  // 50 chunks = 2600 acknowledged, no marker answer
  EXPECT_NE(console.text.find("Unable to send command: KV__MEM__WRITE\nError: "), std::string::npos);
  console.text.clear();
  std::uint32_t result = 0;
  EXPECT_FALSE(BlankCheck(*seams, result));  // gone for good: the next connection finds no box
  EXPECT_EQ(console.text, "Unable to open device\n");
  EXPECT_FALSE(VerifyBlock(*seams, image, 0, 52));
  // The text was not cleared between the two calls, so this holds the blank check's line followed
  // by the verify's own, which differs in its first letter.
  EXPECT_EQ(console.text, "Unable to open device\nunable to open device\n");
}

TEST_F(DeviceEmulatorTest, IdentityAnswers) {
  Plug("model = FPGA_KV5512\nchip_id = 0x0BAD\nfirmware_version = V9\n");
  std::uint32_t model = 0;
  std::uint16_t id = 0;
  std::string version;
  EXPECT_TRUE(DetectChip(*seams, model));
  EXPECT_EQ(model, 0x41u);
  EXPECT_TRUE(GetChipId(*seams, id));
  EXPECT_EQ(id, 0x0BAD);
  EXPECT_TRUE(GetFirmwareVersion(*seams, version));
  EXPECT_EQ(version, "V9");
  EXPECT_TRUE(SetChipType(*seams, 1));
}

}  // namespace
}  // namespace quillon
