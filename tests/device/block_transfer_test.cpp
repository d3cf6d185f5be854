/*
 * Drives block writes, reads and verifies of chip memory over a scripted transport, and checks
 * both the reports sent and the results returned. A DeviceRig supplies the seams and records
 * transport calls, console text, messages, progress and pauses; the fixture adds a MemoryBox that
 * answers from its own memory. Tests that need odd answers queue reports by hand or install their
 * own onWrite handler. Either way the answers must be arranged before the operation is called,
 * because the whole exchange runs inside that one call.
 */
#include "device/block_transfer.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "platform/text_format.h"
#include "scripted_transport.h"

namespace quillon {
namespace {

using testing::DataAnswer;
using testing::DeviceRig;
using testing::MemoryBox;

constexpr auto kMemWrite = static_cast<std::uint8_t>(MemCommand::MemWrite);
constexpr auto kMemRead = static_cast<std::uint8_t>(MemCommand::MemRead);

// An image holding `size` bytes of a counting pattern from address 0.
ImageBuffer PatternImage(std::uint32_t size) {
  ImageBuffer image;
  std::vector<std::uint8_t> bytes(size);
  // Because 7 is odd, the byte values repeat only after 256 positions. A chunk taken from an
  // offset wrong by 52 therefore never matches by accident.
  for (std::uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  image.Write(0, bytes.data(), size);
  return image;
}

// GoogleTest builds a new fixture object for each test, so recorded calls and changed chip bytes
// do not carry over. A test that makes its own DeviceRig gets one without this box attached.
class BlockTransferTest : public ::testing::Test {
 protected:
  DeviceRig rig;
  MemoryBox box;
  void SetUp() override { box.AttachTo(rig.transport); }
};

// ---- WriteBlock ----

TEST_F(BlockTransferTest, WriteSendsChunksOfFiftyTwoThenTheEndMarker) {
  const ImageBuffer image = PatternImage(0x400);
  // 104 is exactly two chunks of 52, so no short data chunk is expected and the third report must
  // be the marker.
  EXPECT_EQ(WriteBlock(rig.seams, image, 0x10, 104), 104u);
  const auto& sent = rig.transport.written;
  ASSERT_EQ(sent.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(sent[i].Is(ReportCategory::Mem, kMemWrite));
    EXPECT_EQ(sent[i].Length(), 64);
    EXPECT_EQ(sent[i].Address(), 0x10 + 52 * i);
    EXPECT_EQ(sent[i].Count(), 52u);
    // Data starts at byte 13 and fills the report to its end. Length counts from byte 1, which
    // makes 12 for the header plus 52 of data, or 64.
    EXPECT_TRUE(std::equal(sent[i].bytes.begin() + 13, sent[i].bytes.end(), image.Data() + 0x10 + 52 * i));
  }
  EXPECT_EQ(sent[2].Length(), 12);
  // The marker is a report with count 0, addressed just behind the data: 0x10 + 104 is 0x78. Its
  // length of 12 is the header alone.
  EXPECT_EQ(sent[2].Address(), 0x10u + 104);
  EXPECT_EQ(sent[2].Count(), 0u);
  // Progress is the percentage sent after each data chunk, 52 and then 104 of 104. The marker adds
  // no position of its own.
  EXPECT_EQ(rig.progress.positions, (std::vector<int>{50, 100}));
  EXPECT_EQ(std::count(rig.transport.calls.begin(), rig.transport.calls.end(), "open"), 1);
  EXPECT_EQ(rig.transport.calls.back(), "exit");
  EXPECT_TRUE(std::equal(box.memory.begin() + 0x10, box.memory.end(), image.Data() + 0x10));
}

TEST_F(BlockTransferTest, WriteOfFiftyThreeSendsFiftyTwoAndOne) {
  const ImageBuffer image = PatternImage(0x100);
  EXPECT_EQ(WriteBlock(rig.seams, image, 0, 53), 53u);
  ASSERT_EQ(rig.transport.written.size(), 3u);
  EXPECT_EQ(rig.transport.written[0].Count(), 52u);
  EXPECT_EQ(rig.transport.written[1].Count(), 1u);
  EXPECT_EQ(rig.transport.written[1].Length(), 13);
  EXPECT_EQ(rig.transport.written[1].bytes[13], image.Data()[52]);
  EXPECT_EQ(rig.transport.written[1].bytes[14], 0);  // bytes behind the data go out as zero
  EXPECT_EQ(box.markerAddresses, std::vector<std::uint32_t>{53});
}

TEST_F(BlockTransferTest, WriteSendsUnmarkedCellsAndPositionsBeyondTheImageAsData) {
  ImageBuffer image;
  const std::uint8_t one = 0x5A;
  // One real byte is enough to keep the image from being refused as empty, so the call reaches the
  // cells near the end of the storage.
  image.Write(0, &one, 1);
  image.MutableData()[ImageBuffer::kInitialSize - 2] = 0x11;  // unmarked, but in the data: it goes out as it is
  image.MutableData()[ImageBuffer::kInitialSize - 1] = 0x22;
  // The range starts two bytes before the end of the initial storage and runs two bytes past it.
  // The last two positions have no cell behind them and go out as zero.
  EXPECT_EQ(WriteBlock(rig.seams, image, ImageBuffer::kInitialSize - 2, 4), 4u);
  const HidReport& sent = rig.transport.written[0];
  EXPECT_EQ(sent.Count(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(sent.bytes.begin() + 13, sent.bytes.begin() + 17),
            (std::vector<std::uint8_t>{0x11, 0x22, 0x00, 0x00}));
}

TEST_F(BlockTransferTest, WriteRefusals) {
  const ImageBuffer image = PatternImage(16);
  EXPECT_EQ(WriteBlock(rig.seams, image, 0, 0), 0u);
  EXPECT_EQ(WriteBlock(rig.seams, ImageBuffer{}, 0, 16), 0u);
  EXPECT_EQ(rig.prompter.messages,
            (std::vector<std::string>{"The lenth of data to write can't be 0!", "No data to write."}));
  // Both refusals come before any contact with the device, so not even an open is recorded.
  EXPECT_TRUE(rig.transport.calls.empty());

  rig.transport.openSucceeds = false;
  EXPECT_EQ(WriteBlock(rig.seams, image, 0, 16), 0u);
  EXPECT_EQ(rig.console.text, "unable to open device\n");
  // A device that cannot be opened is told on the console only, which leaves the two messages from
  // the refusals above as the whole list.
  EXPECT_EQ(rig.prompter.messages.size(), 2u);
}

// One row of the cut-back table: how much to write, how the box behaves, and the written count
// that must come back.
struct CutBackCase {
  // It becomes part of the test name, so it has to be unique and free of spaces.
  const char* name;
  std::uint32_t count;
  // Empty means the box answers all data reports; a number makes it fall silent after that many,
  // and 0 means from the start.
  std::optional<int> dataWritesAnswered;
  bool answerMarker;
  std::uint32_t expected;
};

class WriteCutBackTest : public BlockTransferTest, public ::testing::WithParamInterface<CutBackCase> {};

TEST_P(WriteCutBackTest, AcknowledgedCountIsCutBackWhenTheMarkerFails) {
  const CutBackCase& c = GetParam();
  box.dataWritesAnswered = c.dataWritesAnswered;
  box.answerMarker = c.answerMarker;
  // 0x4000 bytes reach past the longest range used, 0x100 + 6000, so the reports carry pattern
  // bytes throughout.
  const ImageBuffer image = PatternImage(0x4000);
  const BlockWrite write = WriteBlockReporting(rig.seams, image, 0x100, c.count);
  EXPECT_EQ(write.written, c.expected);
  // The marker always goes out, right behind what was acknowledged.
  ASSERT_EQ(box.markerAddresses.size(), 1u);
  // Each answered report stands for 52 bytes, so 96 answers acknowledge 4992 of 6000. The minimum
  // keeps the product from passing the requested count when the last chunk is short.
  const std::uint32_t acknowledged =
      c.dataWritesAnswered ? std::min<std::uint32_t>(c.count, 52u * static_cast<std::uint32_t>(*c.dataWritesAnswered))
                           : c.count;
  EXPECT_EQ(box.markerAddresses[0], 0x100 + acknowledged);
  // What the box acknowledged is in the chip whatever is cut back; a report it did not answer means it is gone.
  EXPECT_EQ(write.acknowledged, acknowledged);
  // An answered marker does not make up for an earlier silence: with 96 data answers and the
  // marker acknowledged, all 4992 bytes count as written, yet the box is reported lost.
  EXPECT_EQ(write.boxLost, acknowledged != c.count || !c.answerMarker);
  EXPECT_EQ(rig.transport.calls.back(), "exit");
}

// When the marker fails, the written count drops to the largest multiple of 2048 strictly below
// the acknowledged count. So 4992 becomes 4096, 988 (19 times 52) becomes 0, and an exact 4096
// still loses a unit and becomes 2048. With the marker acknowledged nothing is cut.
INSTANTIATE_TEST_SUITE_P(Cases, WriteCutBackTest,
                         ::testing::Values(CutBackCase{"AllAcknowledged", 4096, std::nullopt, true, 4096},
                                           CutBackCase{"MarkerUnansweredOnWholeUnits", 4096, std::nullopt, false, 2048},
                                           CutBackCase{"SilentAfter96MarkerFails", 6000, 96, false, 4096},
                                           CutBackCase{"SilentAfter19MarkerFails", 6000, 19, false, 0},
                                           CutBackCase{"SilentAfter96MarkerAcknowledged", 6000, 96, true, 4992},
                                           CutBackCase{"NothingAcknowledged", 6000, 0, false, 0},
                                           CutBackCase{"ExactlyOneUnitMarkerFails", 2048, std::nullopt, false, 0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BlockTransferTest, DeniedOrUnpluggedWriteStopsTheLoopButSendsTheMarker) {
  rig.transport.onWrite = [](testing::ScriptedTransport& t, const HidReport& request) {
    // After the second chunk is denied, the marker goes to address 52 as well, since only the
    // first chunk was accepted. The count test keeps the marker from being denied too, which would
    // bring in the cut-back.
    const bool deny = request.Address() == 52 && request.Count() != 0;
    t.QueueAnswer(testing::EchoOf(request, deny ? kFlagDenied : 0));
  };
  const ImageBuffer image = PatternImage(0x200);
  const BlockWrite denied = WriteBlockReporting(rig.seams, image, 0, 0x200);
  EXPECT_EQ(denied.written, 52u);  // marker acknowledged: no cut-back
  EXPECT_EQ(denied.acknowledged, 52u);
  EXPECT_FALSE(denied.boxLost);  // the box answered every report
  // The accepted chunk, the denied one and the marker. The rest of the 0x200 bytes is not
  // attempted.
  EXPECT_EQ(rig.transport.written.size(), 3u);
  // 52 of 512 bytes is 10 percent, rounded down, and the denied chunk does not move the bar.
  EXPECT_EQ(rig.progress.positions, std::vector<int>{10});

  DeviceRig unplugged;
  // This makes each send fail, so the marker is tried but fails like the data chunk before it.
  unplugged.transport.writeResult = -1;
  const BlockWrite lost = WriteBlockReporting(unplugged.seams, image, 0, 0x200);
  EXPECT_EQ(lost.written, 0u);
  EXPECT_EQ(lost.acknowledged, 0u);
  EXPECT_TRUE(lost.boxLost);
  EXPECT_EQ(unplugged.transport.written.size(), 2u);  // the first chunk, then the marker
  EXPECT_EQ(unplugged.transport.written[1].Count(), 0u);
  EXPECT_NE(unplugged.console.text.find("Unable to send command: KV__MEM__WRITE\nError: device gone\n"),
            std::string::npos);
}

// ---- ReadBlock ----

TEST_F(BlockTransferTest, ReadStoresEveryDataAnswer) {
  box.memory.resize(124);
  // The values run from 1 to 124 without wrapping, so each byte is different and a shifted or
  // swapped answer shows up.
  std::iota(box.memory.begin(), box.memory.end(), std::uint8_t{1});
  ImageBuffer image;
  EXPECT_EQ(ReadBlock(rig.seams, image, 0, 124), 124u);
  ASSERT_EQ(rig.transport.written.size(), 1u);  // one request for the whole range
  EXPECT_EQ(rig.transport.written[0].Count(), 124u);
  EXPECT_EQ(image.UsedSize(), 124u);
  for (std::uint32_t a = 0; a < 124; ++a) {
    ASSERT_TRUE(image.IsMarked(a));
    ASSERT_EQ(image.ByteAt(a), box.memory[a]);
  }
  EXPECT_FALSE(image.IsMarked(124));
  // The answers bring the total to 52, 104 and 124 bytes of 124, which gives 41, 83 and 100
  // rounded down. One more 100 follows when the read finishes.
  EXPECT_EQ(rig.progress.positions, (std::vector<int>{41, 83, 100, 100}));
  EXPECT_EQ(rig.transport.calls.back(), "exit");
}

TEST_F(BlockTransferTest, ReadBeyondTheImageGrowsIt) {
  box.memory.assign(0x5000 + 30, 0xC3);
  ImageBuffer image;
  EXPECT_EQ(ReadBlock(rig.seams, image, 0x5000, 30), 30u);
  // The storage may grow by more than was read, so its size has only a lower bound. The used size
  // is exact: 0x5000 + 30.
  EXPECT_GE(image.Size(), 0x5000u + 30);
  EXPECT_EQ(image.UsedSize(), 0x5000u + 30);
  EXPECT_EQ(image.ByteAt(0x5000 + 29), 0xC3);
}

TEST(ReadBlockTest, FailuresKeepWhatArrived) {
  const std::array<std::uint8_t, 52> full{1, 2, 3};
  struct Case {
    const char* name;
    std::vector<HidReport> answers;  // after these the box stays silent
    std::uint32_t expected;
  };
  // The third argument sets the count field apart from the data, so the report claims 53 bytes
  // while carrying 52.
  HidReport oversized = DataAnswer(52, full, 53);  // a count one report cannot hold
  HidReport denied = DataAnswer(52, full);
  denied.bytes[kOffsetFlags] = kFlagDenied;
  const Case cases[] = {
      {"first answer missing", {}, 0},
      {"silent after one", {DataAnswer(0, full)}, 52},
      {"count above 52", {DataAnswer(0, full), oversized}, 52},
      {"denied second answer", {DataAnswer(0, full), denied}, 52},
      {"address past the image's reach", {DataAnswer(ImageBuffer::kMaxImageSize, full)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRig rig;
    for (const HidReport& answer : c.answers) rig.transport.QueueAnswer(answer);
    ImageBuffer image;
    // No case supplies the 200 bytes asked for, so each run ends through a fault. The return value
    // and the used size must both show only the answers accepted before it.
    EXPECT_EQ(ReadBlock(rig.seams, image, 0, 200), c.expected);
    EXPECT_EQ(image.UsedSize(), c.expected);
    if (c.expected > 0) {
      EXPECT_EQ(image.ByteAt(2), 3);
    }
    EXPECT_EQ(rig.transport.calls.back(), "exit");
  }
}

TEST(ReadBlockTest, NoProgrammer) {
  DeviceRig rig;
  rig.transport.openSucceeds = false;
  ImageBuffer image;
  EXPECT_EQ(ReadBlock(rig.seams, image, 0, 10), 0u);
  EXPECT_EQ(rig.console.text, "unable to open device\n");
}

// ---- VerifyBlock ----

class VerifyTest : public BlockTransferTest {
 protected:
  // Image and chip hold the same pattern over [0, size).
  void SameContents(std::uint32_t size) {
    image = PatternImage(size);
    // This replaces the whole chip memory, so a test has to alter single bytes after calling
    // SameContents, or its changes are lost.
    box.memory.assign(image.Data(), image.Data() + size);
  }
  ImageBuffer image;
};

TEST_F(VerifyTest, EqualRangeVerifiesChunkByChunk) {
  SameContents(0x200);
  EXPECT_TRUE(VerifyBlock(rig.seams, image, 0x20, 130));
  const auto& sent = rig.transport.written;
  ASSERT_EQ(sent.size(), 3u);
  const std::uint32_t counts[] = {52, 52, 26};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(sent[i].Is(ReportCategory::Mem, kMemRead));
    EXPECT_EQ(sent[i].Address(), 0x20 + 52 * i);
    EXPECT_EQ(sent[i].Count(), counts[i]);
  }
  // One pause follows each chunk that matched, the short last one of 26 included.
  EXPECT_EQ(rig.sleeper.pauses, (std::vector<unsigned>{20, 20, 20}));
  // A position is set from what was verified before the current chunk: 0, 52 and 104 of 130 give
  // 0, 40 and 80. The closing 100 comes only after the whole range matched.
  EXPECT_EQ(rig.progress.positions, (std::vector<int>{0, 40, 80, 100}));  // trails by one chunk
  EXPECT_EQ(rig.progress.repaints, 0);
  EXPECT_TRUE(rig.console.text.ends_with("Verification succeeds!"));
  EXPECT_TRUE(rig.prompter.messages.empty());
}

TEST_F(VerifyTest, DifferenceIsReportedWithItsAddress) {
  SameContents(0x200);
  // Offset 54 is the third byte of the second chunk, at address 0x136, so one chunk passes before
  // the failure. Flipping all bits makes sure the two values differ.
  box.memory[0x100 + 54] ^= 0xFF;
  EXPECT_FALSE(VerifyBlock(rig.seams, image, 0x100, 0x100));
  const std::string text =
      StrFormat("Verification fails!\r\n (addr | mem_data | buffer_data): 00000136 | %02X | %02X\r\n",
                box.memory[0x136], image.ByteAt(0x136));
  // The same text goes to the message prompt and to the end of the console, with the chip's byte
  // first and the image's second.
  EXPECT_EQ(rig.prompter.messages, std::vector<std::string>{text});
  EXPECT_TRUE(rig.console.text.ends_with(text));
  EXPECT_EQ(rig.sleeper.pauses, std::vector<unsigned>{20});  // after the first chunk only
  EXPECT_EQ(rig.progress.positions, std::vector<int>{0});    // the bar stays where it was
  EXPECT_EQ(rig.transport.calls.back(), "exit");
}

TEST_F(VerifyTest, WindowSkipsItsBytes) {
  SameContents(0x2000);
  box.memory[0x1FF0] ^= 1;
  box.memory[0x1FF4] ^= 1;
  box.memory[0x1FFF] ^= 1;
  // Both ends belong to the window, which is why the bytes changed above include its first and
  // last address.
  const AddressWindow window{0x1FF0, 0x1FFF};
  EXPECT_TRUE(VerifyBlockExcept(rig.seams, image, 0x1F00, 0x100, window));
  // 0x100 bytes make four chunks of 52 and one of 48. The plain verify in
  // EqualRangeVerifiesChunkByChunk repaints nothing.
  EXPECT_EQ(rig.progress.repaints, 5);  // once per matching chunk
  // The same memory fails without the window, which shows that the pass above came from skipping
  // and not from missed differences.
  EXPECT_FALSE(VerifyBlock(rig.seams, image, 0x1F00, 0x100));

  // This is the last address before the window, so it must still be compared.
  box.memory[0x1FEF] ^= 1;
  // The plain verify above left its own message, which would spoil the count of one expected
  // below.
  rig.prompter.messages.clear();
  EXPECT_FALSE(VerifyBlockExcept(rig.seams, image, 0x1F00, 0x100, window));
  ASSERT_EQ(rig.prompter.messages.size(), 1u);
  EXPECT_NE(rig.prompter.messages[0].find(": 00001FEF | "), std::string::npos);

  // A window whose first address lies above its last skips nothing.
  box.memory[0x1FEF] ^= 1;
  // The second XOR has put 0x1FEF back, so only the bytes inside the reversed window differ, and
  // the failure shows that they were compared.
  EXPECT_FALSE(VerifyBlockExcept(rig.seams, image, 0x1F00, 0x100, AddressWindow{0x1FFF, 0x1FF0}));
}

TEST_F(VerifyTest, PositionsAtOrAboveTheUsedSizeCompareWithZero) {
  image = PatternImage(10);
  image.MutableData()[12] = 0x77;  // beyond the used size: not part of the image
  box.memory.assign(image.Data(), image.Data() + 10);
  box.memory.resize(40, 0);
  EXPECT_TRUE(VerifyBlock(rig.seams, image, 0, 40));

  // The chip now equals the raw cell at 12, yet the verify must fail: the used size is 10, so the
  // image side counts as 00 there.
  box.memory[12] = 0x77;
  EXPECT_FALSE(VerifyBlock(rig.seams, image, 0, 40));
  EXPECT_EQ(rig.prompter.messages.back(),
            "Verification fails!\r\n (addr | mem_data | buffer_data): 0000000C | 77 | 00\r\n");
}

TEST_F(VerifyTest, ChunkAnsweredInPiecesIsComparedInFull) {
  SameContents(0x100);
  // The box answers every chunk in pieces of 26 bytes that continue one another: accepted, and every byte compared.
  rig.transport.onWrite = [this](testing::ScriptedTransport& transport, const HidReport& request) {
    const std::uint32_t address = request.Address();
    for (std::uint32_t done = 0; done < request.Count(); done += 26) {
      const std::uint32_t piece = std::min<std::uint32_t>(26, request.Count() - done);
      transport.QueueAnswer(DataAnswer(address + done, std::span(box.memory.data() + address + done, piece)));
    }
    // An answer with count 0, addressed just behind the chunk, ends the read. Without it the
    // verify would wait for more and time out.
    transport.QueueAnswer(DataAnswer(address + request.Count(), {}));
  };
  EXPECT_TRUE(VerifyBlock(rig.seams, image, 0, 104));
  // Address 92 is 0x5C. The second piece of that chunk starts at 52 + 26 = 78, so a verify that
  // looked at first pieces only would miss this byte.
  box.memory[52 + 40] ^= 0x10;  // in the second piece of the second chunk
  EXPECT_FALSE(VerifyBlock(rig.seams, image, 0, 104));
  ASSERT_EQ(rig.prompter.messages.size(), 1u);
  EXPECT_NE(rig.prompter.messages[0].find(": 0000005C | "), std::string::npos);
}

TEST_F(VerifyTest, RefusalsAndCountZero) {
  EXPECT_FALSE(VerifyBlock(rig.seams, ImageBuffer{}, 0, 10));
  EXPECT_EQ(rig.prompter.messages, std::vector<std::string>{"There's no data in the buffer to verify."});
  EXPECT_TRUE(rig.transport.calls.empty());

  SameContents(16);
  // Unlike a write, a verify of zero bytes is accepted: it opens and closes the device, sends no
  // request and reports success.
  EXPECT_TRUE(VerifyBlock(rig.seams, image, 0, 0));
  EXPECT_TRUE(rig.transport.written.empty());
  EXPECT_EQ(rig.transport.calls, (std::vector<std::string>{"open", "close", "exit"}));
  EXPECT_EQ(rig.console.text, "Verification succeeds!");

  rig.transport.openSucceeds = false;
  rig.console.text.clear();
  EXPECT_FALSE(VerifyBlock(rig.seams, image, 0, 16));
  EXPECT_EQ(rig.console.text, "unable to open device\n");
}

// Answers that are not what was asked for fail the read or verify at that address, saying what arrived; before, a
// second data answer could pass as the end of a chunk, and an early end as "nothing more to compare".
TEST(VerifyFaultTest, AnswersThatDoNotCoverTheChunkExactlyFail) {
  ImageBuffer image = PatternImage(0x100);
  // Zeros differ from the pattern, so if the data of the oversized answer were compared, a
  // mismatch message would appear where none is expected.
  const std::array<std::uint8_t, 52> chip{};
  std::array<std::uint8_t, 52> same{};
  std::copy_n(image.Data(), 52, same.begin());
  const auto first = std::span<const std::uint8_t>(same).first(26);
  const auto second = std::span<const std::uint8_t>(same).subspan(26);
  HidReport denied = DataAnswer(0, same);
  denied.bytes[kOffsetFlags] = kFlagDenied;
  HidReport badLength = DataAnswer(0, same);
  // A count of 52 goes with length 64, the 12 header bytes plus the data, so 20 contradicts the
  // count.
  badLength.bytes[kOffsetLength] = 20;
  struct Case {
    const char* name;
    std::vector<HidReport> answers;
    const char* console;  // the line that says what arrived
  };
  // The address after "Read fails at" is the one expected next, not the one received: after 26
  // good bytes it is 0000001A, even when the box answers 30, shown as 0000001E. Pieces must join
  // without gap or overlap, end at byte 52, and be followed by an empty answer.
  const Case cases[] = {
      {"no data answer", {}, "Timeout!"},
      {"no answer ending the read", {DataAnswer(0, same)}, "Timeout!"},
      {"count above 52", {DataAnswer(0, chip, 53), DataAnswer(52, {})}, "address 00000000, count 53"},
      {"denied", {denied}, "Device denied"},
      {"end before any data", {DataAnswer(0, {})}, "Read fails at 00000000: the box ended the read after 0 of 52"},
      {"fewer bytes than asked",
       {DataAnswer(0, first), DataAnswer(26, {})},
       "Read fails at 0000001A: the box ended the read after 26 of 52"},
      {"second piece taken as the end", {DataAnswer(0, first), DataAnswer(26, second)}, "Timeout!"},
      {"piece at the wrong address",
       {DataAnswer(0, first), DataAnswer(30, second), DataAnswer(52, {})},
       "Read fails at 0000001A: the box answered address 0000001E, count 26"},
      {"piece past the chunk",
       {DataAnswer(0, first), DataAnswer(26, same), DataAnswer(78, {})},
       "Read fails at 0000001A: the box answered address 0000001A, count 52"},
      {"data after the whole chunk",
       {DataAnswer(0, same), DataAnswer(52, first)},
       "Read fails at 00000034: the box answered address 00000034, count 26 after the whole range"},
      {"length disagrees with the count", {badLength, DataAnswer(52, {})}, "length 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRig rig;
    for (const HidReport& answer : c.answers) rig.transport.QueueAnswer(answer);
    EXPECT_FALSE(VerifyBlock(rig.seams, image, 0, 52));
    EXPECT_NE(rig.console.text.find(c.console), std::string::npos) << rig.console.text;
    // A faulty exchange is told on the console only. The message prompt is kept for a real
    // difference between chip and image, and the bar does not move.
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_TRUE(rig.progress.positions.empty());
    EXPECT_EQ(rig.transport.calls.back(), "exit");

    // The same answers to a read of the chunk: only what continued the range exactly is stored.
    DeviceRig readRig;
    for (const HidReport& answer : c.answers) readRig.transport.QueueAnswer(answer);
    ImageBuffer read;
    // It starts as true so that the false expected below has to come from ReadBlock. Bytes may
    // have been stored even though the read is not complete.
    bool complete = true;
    const std::uint32_t stored = ReadBlock(readRig.seams, read, 0, 52, &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(stored, read.UsedSize());  // the count says what the image got, from address 0 without a gap
  }
}

// A receive that returns fewer bytes than a report fails: what is left of the request in the buffer must never
// pass as the echo (a box answering every write with one byte was taken as having written everything).
TEST(VerifyFaultTest, ShortReceiveFails) {
  DeviceRig rig;
  HidReport request;
  ASSERT_TRUE(BuildMemWriteRequest(request, 0x10, std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  // The size returned is 1 although the report supplied is a matching echo, so the receive has to
  // judge by the size as well as by the contents.
  rig.transport.reads.push_back({1, testing::EchoOf(request)});
  // The buffer starts as the request itself, as it would after a send; left uncleared, it would
  // look like its own echo.
  HidReport buffer = request;
  EXPECT_EQ(ReceiveReport(rig.transport, rig.console, buffer), ExchangeStatus::Failed);
  EXPECT_NE(rig.console.text.find("Short report: 1 of 64 bytes."), std::string::npos) << rig.console.text;
  EXPECT_EQ(buffer.Category(), 0);  // cleared before the read: nothing of the request is left

  DeviceRig writeRig;
  // The first chunk and the marker each meet a short answer, so nothing is acknowledged and the
  // result is 0.
  for (int i = 0; i < 4; ++i) writeRig.transport.reads.push_back({1, testing::EchoOf(request)});
  EXPECT_EQ(WriteBlock(writeRig.seams, PatternImage(0x100), 0, 0x100), 0u);
}

TEST(CompareAnswerTest, FirstDifferenceOutsideTheWindow) {
  ImageBuffer image = PatternImage(0x40);
  std::array<std::uint8_t, 8> bytes{};
  std::copy_n(image.Data() + 0x20, 8, bytes.begin());
  EXPECT_EQ(CompareAnswer(DataAnswer(0x20, bytes), image, std::nullopt), std::nullopt);
  bytes[2] ^= 1;
  bytes[5] ^= 1;
  // The result is an index into the answer's data, not an address: 2 stands for 0x22. The answer's
  // own address picks the image bytes to compare with.
  EXPECT_EQ(CompareAnswer(DataAnswer(0x20, bytes), image, std::nullopt), 2u);
  // A window with equal ends covers one byte. It hides the difference at 0x22, and the search goes
  // on to index 5.
  EXPECT_EQ(CompareAnswer(DataAnswer(0x20, bytes), image, AddressWindow{0x22, 0x22}), 5u);
  EXPECT_EQ(CompareAnswer(DataAnswer(0x20, bytes), image, AddressWindow{0x20, 0x27}), std::nullopt);
  EXPECT_EQ(CompareAnswer(DataAnswer(0x20, {}), image, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quillon
