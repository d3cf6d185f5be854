/*
 * Runs the emulated programmer box on a temporary folder and checks how the chip in its socket
 * answers raw requests. Tests write emulator.ini, where they need one, before the box loads the
 * folder, then send reports and look at the flag byte, the echoed command and the payload. OTP
 * models only set bits, the flash model only clears them until an erase, and a lock stops
 * read-out. The later tests close a box or a connection and load the folder again, since the
 * chip's state passes from one run to the next through the files there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/box_client.h"
#include "support/temp_dir.h"

// What the chip in the socket does with programming, erasing and locking, and what it keeps between runs.
namespace quillon::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// OTP cells take the OR of old and new data: 0x0F then 0xF0 gives 0xFF, and 0x81 then 0x00 stays
// 0x81.
TEST(OtpChip, BitsAreProgrammedOnceAndNeverCleared) {
  TempDir dir;
  BoxClient box(dir.Path());
  EXPECT_EQ(box.Read(0x200, 2), (Bytes{0x00, 0x00}));  // blank OTP reads 0x00
  ASSERT_TRUE(box.Write(0x200, {0x0F, 0x81}));
  ASSERT_TRUE(box.Write(0x200, {0xF0, 0x00}));  // a 0x00 written later clears nothing
  EXPECT_EQ(box.Read(0x200, 2), (Bytes{0xFF, 0x81}));
}

TEST(OtpChip, EraseCommandsAreDeniedAndChangeNothing) {
  for (const char* model : {"KV5512", "FPGA_KV5512", "KV5520"}) {
    SCOPED_TRACE(model);
    TempDir dir;
    dir.WriteFile("emulator.ini", std::string("model = ") + model + "\n");
    BoxClient box(dir.Path());
    // This marker byte shows at the end that neither denied erase touched the memory.
    ASSERT_TRUE(box.Write(0, {0x5A}));
    const Answer blocks = box.Exchange(EraseBlocksRequest(0, 0));
    // Bit 0 of the flags means denied. The answer still echoes the command, so the host can tell
    // which request was refused.
    EXPECT_EQ(blocks[kAnsFlags] & 1, 1);
    EXPECT_EQ(blocks[kAnsCommand], 0x50);
    const Answer all = box.Exchange(BuildRequest(kMem, 0x51));
    EXPECT_EQ(all[kAnsFlags] & 1, 1);
    EXPECT_EQ(all[kAnsCommand], 0x51);
    EXPECT_EQ(box.Read(0, 1), (Bytes{0x5A}));
  }
}

TEST(OtpChip, BlankCheckLooksAtTheWholeMemory) {
  TempDir dir;
  dir.WriteFile("emulator.ini", "model = KV5520\n");
  BoxClient box(dir.Path());
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 1);
  ASSERT_TRUE(box.Write(0x3FFF, {0x01}));  // the last cell of the KV5520's 16 KiB
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 0);
  // 0x4000 is 16384, one past the last cell, and must be denied.
  EXPECT_EQ(box.Exchange(WriteRequest(0x4000, {0x01}))[kAnsFlags] & 1, 1);
}

class FlashChip : public ::testing::Test {
 protected:
  // The model is read when a BoxClient loads the folder, so the file has to exist before a test
  // builds one.
  void SetUp() override { dir.WriteFile("emulator.ini", "model = XF8M01\n"); }
  TempDir dir;
};

TEST_F(FlashChip, ProgrammingOnlyClearsBitsUntilTheBlockIsErased) {
  BoxClient box(dir.Path());
  EXPECT_EQ(box.Read(0x10000, 2), (Bytes{0xFF, 0xFF}));  // erased flash reads 0xFF
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 1);
  ASSERT_TRUE(box.Write(0x10000, {0x0F, 0xAA}));
  ASSERT_TRUE(box.Write(0x10000, {0xF0, 0xFF}));  // programming over programmed cells: old AND new
  // 0x0F AND 0xF0 is 0x00, while 0xAA AND 0xFF stays 0xAA.
  EXPECT_EQ(box.Read(0x10000, 2), (Bytes{0x00, 0xAA}));
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 0);

  // Blocks are 64 KiB, so address 0x10000 is the first byte of block 1. The request names the
  // first and the last block, both included, and the answer repeats them.
  const Answer erase = box.Exchange(EraseBlocksRequest(1, 1));
  EXPECT_EQ(erase[kAnsFlags], 0);
  EXPECT_EQ(erase[kAnsCommand], 0x50);
  EXPECT_EQ(Be32(erase, 4), 1u);
  EXPECT_EQ(Be32(erase, 8), 1u);
  EXPECT_EQ(box.Read(0x10000, 2), (Bytes{0xFF, 0xFF}));
  // Without a real erase the cell would still hold 0x00, and this write could not bring it to
  // 0xF0.
  ASSERT_TRUE(box.Write(0x10000, {0xF0}));
  EXPECT_EQ(box.Read(0x10000, 1), (Bytes{0xF0}));
}

TEST_F(FlashChip, EraseBlocksTouchesOnlyItsRange) {
  BoxClient box(dir.Path());
  // Clears one byte at offset 0x10 of blocks 2 to 5, so that the neighbours on both sides of the
  // erased range 3 to 4 would show a spill.
  for (std::uint32_t block = 2; block <= 5; ++block) ASSERT_TRUE(box.Write(block * 0x10000 + 0x10, {0x00}));
  const Answer erase = box.Exchange(EraseBlocksRequest(3, 4));
  EXPECT_EQ(Be32(erase, 4), 3u);
  EXPECT_EQ(Be32(erase, 8), 4u);
  EXPECT_EQ(box.Read(0x20010, 1), (Bytes{0x00}));
  EXPECT_EQ(box.Read(0x30010, 1), (Bytes{0xFF}));
  EXPECT_EQ(box.Read(0x40010, 1), (Bytes{0xFF}));
  EXPECT_EQ(box.Read(0x50010, 1), (Bytes{0x00}));
}

TEST_F(FlashChip, EraseAllRestoresEveryBlockAndEchoesZeroToFifteen) {
  BoxClient box(dir.Path());
  ASSERT_TRUE(box.Write(0, {0x00}));
  // 0xFFFFF is the last byte of 1 MiB, in block 15, so together with address 0 both ends of the
  // memory are programmed.
  ASSERT_TRUE(box.Write(0xFFFFF, {0x00}));
  const Answer erase = box.Exchange(BuildRequest(kMem, 0x51));
  EXPECT_EQ(erase[kAnsFlags], 0);
  // The length counts from the start of the report: 4 bytes before the payload and two 4-byte
  // block numbers make 12.
  EXPECT_EQ(erase[kAnsLength], 12);
  EXPECT_EQ(Be32(erase, 4), 0u);
  EXPECT_EQ(Be32(erase, 8), 15u);
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 1);
}

TEST_F(FlashChip, EraseRangesOutsideTheSixteenBlocksAreDenied) {
  BoxClient box(dir.Path());
  ASSERT_TRUE(box.Write(0x30000, {0x00}));
  // 15-16 runs one block past the end, 16-16 lies wholly outside, 5-3 is reversed, and
  // 0-0xFFFFFFFF would make a block count of last - first + 1 wrap to 0 in 32 bits.
  for (const auto& [first, last] :
       {std::pair<std::uint32_t, std::uint32_t>{15, 16}, {16, 16}, {5, 3}, {0, 0xFFFFFFFF}}) {
    SCOPED_TRACE(std::to_string(first) + "-" + std::to_string(last));
    EXPECT_EQ(box.Exchange(EraseBlocksRequest(first, last))[kAnsFlags] & 1, 1);
  }
  EXPECT_EQ(box.Read(0x30000, 1), (Bytes{0x00}));  // nothing erased by a denied request
  // Block 15 alone is still a legal range, which keeps the bound from being one too strict.
  EXPECT_EQ(box.Exchange(EraseBlocksRequest(15, 15))[kAnsFlags] & 1, 0);
}

TEST_F(FlashChip, EraseAllLiftsTheLock) {
  BoxClient box(dir.Path());
  ASSERT_EQ(box.Exchange(BuildRequest(kMem, 0x09))[kAnsPayload], 1);
  // A denied read gives the client no bytes, so an empty result stands for the lock here.
  EXPECT_TRUE(box.Read(0, 1).empty());
  box.Exchange(BuildRequest(kMem, 0x51));
  EXPECT_EQ(box.Read(0, 1), (Bytes{0xFF}));
}

TEST(ChipLock, LockStopsReadOutAndPersistsAcrossReloads) {
  TempDir dir;
  {
    BoxClient box(dir.Path());
    ASSERT_TRUE(box.Write(0x10, {0x42}));
    const Answer lock = box.Exchange(BuildRequest(kMem, 0x09));
    EXPECT_EQ(lock[kAnsFlags], 0);
    EXPECT_EQ(lock[kAnsPayload], 1);
    const Answer read = box.Exchange(ReadRequest(0x10, 1));
    EXPECT_EQ(read[kAnsFlags] & 1, 1);
    EXPECT_EQ(read[kAnsCommand], 0x03);
    // Starts at a value that is neither 0 nor -1, so the 0 expected below must have been set by
    // Receive.
    int status = -2;
    EXPECT_FALSE(box.Receive(&status).has_value());  // one denied answer, no count-0 answer after it
    EXPECT_EQ(status, 0);
    // Writing and blank checking still work on a locked chip; only read-out is stopped.
    EXPECT_TRUE(box.Write(0x11, {0x01}));
    EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 0);
  }
  // The first client has gone out of scope by now, so the lock can only come from the files in the
  // folder.
  BoxClient reloaded(dir.Path());
  EXPECT_EQ(reloaded.Exchange(ReadRequest(0x10, 1))[kAnsFlags] & 1, 1);
}

TEST(ChipLock, LockAnsweredWithResultZeroDoesNotTake) {
  TempDir dir;
  dir.WriteFile("emulator.ini", "result.lock = 0\n");
  BoxClient box(dir.Path());
  // The result byte of the lock answer follows result.lock, and with 0 the chip must stay
  // readable.
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x09))[kAnsPayload], 0);
  EXPECT_EQ(box.Read(0, 1), (Bytes{0x00}));
}

TEST(ChipPersistence, MemoryIsSavedOnCloseAndSeenByTheNextRun) {
  TempDir dir;
  Bytes image(300);
  // The factor 7 is odd, so 256 neighbouring bytes all differ: bytes 0, 1 and 37 are 1, 8 and 4.
  // Data shifted by fewer than 256 bytes would therefore show.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  {
    BoxClient box(dir.Path());
    ASSERT_TRUE(box.Write(0x1000, image));
  }
  EXPECT_EQ(std::filesystem::file_size(dir.Path() / "memory.bin"), 32u * 1024u);
  BoxClient next(dir.Path());
  EXPECT_EQ(next.Read(0x1000, 300), image);
}

TEST(ChipPersistence, EachConnectionOfOneTransportSeesTheSameChip) {
  TempDir dir;
  std::string error;
  auto transport = MakeEmulatorTransport(dir.Path(), error);
  ASSERT_NE(transport, nullptr) << error;
  ASSERT_TRUE(transport->Open(kProgrammerVendorId, kProgrammerProductId));
  const Request write = WriteRequest(0x20, {0x33});
  // The data report alone stores the byte; no end-of-write marker is sent before the close.
  ASSERT_EQ(transport->Write(write.data(), write.size()), 65);
  transport->Close();
  // The answer was never read: closing drops it, and the next connection starts with nothing queued.
  ASSERT_TRUE(transport->Open(kProgrammerVendorId, kProgrammerProductId));
  Answer answer{};
  // A queued answer would come back at once; a short wait is enough to see that none is there.
  EXPECT_EQ(transport->ReadTimeout(answer.data(), answer.size(), 50), 0);
  const Request read = ReadRequest(0x20, 1);
  ASSERT_EQ(transport->Write(read.data(), read.size()), 65);
  ASSERT_EQ(transport->ReadTimeout(answer.data(), answer.size(), 30000), 64);
  EXPECT_EQ(answer[kAnsData], 0x33);
  transport->Close();
  transport->Exit();
}

TEST(ChipPersistence, TwoTransportsOnOneFolderSeeEachOthersConnections) {
  // The window keeps its transport for hours; a command-line run works on the same folder in between.
  TempDir dir;
  std::string error;
  auto window = MakeEmulatorTransport(dir.Path(), error);
  ASSERT_NE(window, nullptr) << error;
  {
    BoxClient commandLine(dir.Path());
    ASSERT_TRUE(commandLine.Write(0x100, {0xC3}));
  }
  // Open has to read the folder again: this transport was made before the command-line run wrote
  // 0x100, and saving its first copy would lose that byte.
  ASSERT_TRUE(window->Open(kProgrammerVendorId, kProgrammerProductId));
  const Request write = WriteRequest(0x200, {0x3C});
  ASSERT_EQ(window->Write(write.data(), write.size()), 65);
  Answer answer{};
  ASSERT_EQ(window->ReadTimeout(answer.data(), answer.size(), 30000), 64);
  // Close saves the chip, so it must come before the next client loads the folder.
  window->Close();

  BoxClient later(dir.Path());
  EXPECT_EQ(later.Read(0x100, 1), (Bytes{0xC3}));  // not overwritten by the window's older copy
  EXPECT_EQ(later.Read(0x200, 1), (Bytes{0x3C}));
}

TEST(ChipPersistence, ChipFileSpoiltBetweenConnectionsFailsTheNextOpen) {
  TempDir dir;
  std::string error;
  auto transport = MakeEmulatorTransport(dir.Path(), error);
  ASSERT_NE(transport, nullptr) << error;
  // The folder has loaded once without error, so only a fresh look during Open can find the file 5
  // bytes long instead of 32 KiB.
  dir.WriteFile("memory.bin", "short");
  EXPECT_FALSE(transport->Open(kProgrammerVendorId, kProgrammerProductId));
  EXPECT_NE(transport->LastError().find("memory.bin"), std::string::npos) << transport->LastError();
}

}  // namespace
}  // namespace quillon::testing
