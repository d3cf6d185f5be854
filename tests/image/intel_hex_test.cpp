/*
 * Checks the Intel HEX codec at three levels: single lines applied to a buffer, single records
 * formatted as text, and whole files loaded and saved. The line tests pass one position from call
 * to call, because an address record only takes effect through the data records after it. The file
 * tests go through real files and gather the reported percentages. Together they fix what a line
 * stores, which lines are refused and with which message, and that a failed load leaves nothing
 * behind.
 */
#include "image/intel_hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_file_io.h"
#include "image_test_support.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::Bytes;
using testing::Cells;
using testing::RandomBytes;
using testing::UsedBytes;

// Feeds lines one at a time to ApplyHexLine, which leaves the used size alone; cells, marks and
// the position are what these tests look at.
class HexLineTest : public ::testing::Test {
 protected:
  // Counts before the call, so the first line is number 1 and blank or refused lines count too.
  bool Apply(const std::string& line) {
    ++lineNumber;
    return ApplyHexLine(line, lineNumber, record, buffer, position, prompter, console);
  }

  ImageBuffer buffer;
  HexRecord record;
  // Carries the address base and the running address from one line to the next.
  HexReadPosition position;
  std::uint32_t lineNumber = 0;
  testing::ScriptedPrompter prompter;
  testing::RecordingConsole console;
};

TEST_F(HexLineTest, DataRecordStoresAndMarksWithoutTouchingTheUsedSize) {
  // The bytes 03, 01, 02 and 03 add up to 09, and the checksum F7 brings the sum to 0x100, whose
  // low byte is 0.
  ASSERT_TRUE(Apply(":03000000010203F7"));
  EXPECT_EQ(Cells(buffer, 0, 4), (std::vector<std::uint8_t>{1, 2, 3, 0}));
  EXPECT_TRUE(buffer.IsMarked(2));
  EXPECT_FALSE(buffer.IsMarked(3));
  EXPECT_EQ(buffer.UsedSize(), 0U);
  // The running address is the one after the last stored byte, not that of the byte itself.
  EXPECT_EQ(position.runningAddress, 3U);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(HexLineTest, ChecksumErrorShowsTheLineAndPrintsTheRecord) {
  EXPECT_FALSE(Apply(":03000000010203F8"));
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_EQ(prompter.messages[0], "CheckSum error: :03000000010203F8");
  EXPECT_EQ(console.text, "\nhex record:  03 | 0000 | 00 | 010203 | F8");
  // The checksum is tested before anything is stored, so a bad record leaves no partial data.
  EXPECT_FALSE(buffer.IsMarked(0));
}

TEST_F(HexLineTest, AddressRecordsSetTheBaseOfTheFollowingData) {
  struct Case {
    const char* addressRecord;
    std::uint32_t expectedAddress;
  };
  // Data record with address field 0x0010 and four bytes 01 02 03 04.
  const std::vector<Case> cases{
      {":020000040001F9", 0x10010},  // linear base 0x10000
      {":020000021000EC", 0x10010},  // segment 0x1000: base 0x10000
      {":020000020800F4", 0x08010},  // segment 0x0800: base 0x8000, as Intel HEX defines it
      {":020000020001FB", 0x00020},  // segment 0x0001: base 0x10
  };
  for (const Case& c : cases) {
    // Each case needs a new image and position; otherwise the base set by the previous case would
    // still apply.
    ImageBuffer image;
    HexReadPosition at;
    ASSERT_TRUE(ApplyHexLine(c.addressRecord, 1, record, image, at, prompter, console)) << c.addressRecord;
    ASSERT_TRUE(ApplyHexLine(":0400100001020304E2", 2, record, image, at, prompter, console));
    EXPECT_EQ(Cells(image, c.expectedAddress, 4), Bytes("\x01\x02\x03\x04")) << c.addressRecord;
    EXPECT_TRUE(image.IsMarked(c.expectedAddress + 3)) << c.addressRecord;
    // Exactly four marks: the data landed at the expected address and nowhere else.
    EXPECT_EQ(testing::MarkedCount(image), 4U) << c.addressRecord;
    EXPECT_EQ(at.runningAddress, c.expectedAddress + 4) << c.addressRecord;
  }
}

// Sixteen bytes from 0xFFF8 end at 0x10008. The data runs on into the next 64 KiB window instead
// of wrapping to 0, and later address fields count from that window.
TEST_F(HexLineTest, RecordRunningPastAWindowMovesTheBaseOn) {
  HexRecord r;
  r.byteCount = 16;
  r.addressHigh = 0xFF;
  r.addressLow = 0xF8;
  for (int i = 0; i < 16; ++i) r.data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const std::string line = FormatHexRecord(r);
  // FormatHexRecord ends its text with CR LF, which is cut off because ApplyHexLine is given lines
  // without their ends.
  ASSERT_TRUE(Apply(line.substr(0, line.size() - 2)));
  EXPECT_EQ(position.runningAddress, 0x10008U);
  ASSERT_TRUE(Apply(":01000000996600"));  // lands in the next window (the pair after the checksum is ignored)
  // A wrap would have put byte 8 of the first record here, or 0x99 from the second.
  EXPECT_EQ(buffer.ByteAt(0), 0);
  EXPECT_TRUE(buffer.IsMarked(0x10000));
  EXPECT_EQ(buffer.Data()[0x10000], 0x99);
}

TEST_F(HexLineTest, RecordMarkIsSkippedWhateverItIs) {
  EXPECT_TRUE(Apply("#03000000010203F7"));
  EXPECT_EQ(buffer.Data()[2], 3);
}

TEST_F(HexLineTest, LowerCaseDigitsAreRead) {
  // The checksum holds for the values whatever the case of the digits: 02 + AB + CD = 0x17A, and
  // 0x7A + 0x86 = 0x100.
  EXPECT_TRUE(Apply(":02000000abcd86"));
  EXPECT_EQ(Cells(buffer, 0, 2), Bytes("\xAB\xCD"));
}

// Types 03 and 05 fail with a message although their checksums are right, whereas an unknown type
// such as 0A passes silently, as do blank lines.
TEST_F(HexLineTest, RecordTypesWithoutData) {
  struct Case {
    const char* line;
    bool ok;
    const char* message;  // nullptr: no message
  };
  const std::vector<Case> cases{
      {":00000001FF", true, nullptr},
      {":0000000AF6", true, nullptr},  // unknown types are ignored
      {":0400000300003800C1", false, "Hex item type: 0x03 (Start Segment Address Record), unprocessed."},
      {":04000005000000CD2A", false, "Hex item type: 0x05 (Start Linear Address Record), unprocessed."},
      {"", true, nullptr},
      {"   \t ", true, nullptr},
  };
  for (const Case& c : cases) {
    prompter.messages.clear();
    EXPECT_EQ(Apply(c.line), c.ok) << c.line;
    if (c.message != nullptr) {
      EXPECT_EQ(prompter.messages, std::vector<std::string>{c.message}) << c.line;
    } else {
      EXPECT_TRUE(prompter.messages.empty()) << c.line;
    }
    EXPECT_EQ(testing::MarkedCount(buffer), 0U) << c.line;
  }
}

TEST_F(HexLineTest, MalformedLinesFailWithAMessageNamingTheLine) {
  struct Case {
    std::string line;
    std::string messageStart;
  };
  const std::vector<Case> cases{
      {":0300000001020", "Hex line 1 is shorter than its byte count needs: "},
      {":10000000", "Hex line 1 is shorter than its byte count needs: "},
      {":", "Hex line 1 is shorter than its byte count needs: "},
      {":03000000010G03F7", "Hex line 1 holds characters that are not hexadecimal digits: "},
      {":0X000000010203F7", "Hex line 1 holds characters that are not hexadecimal digits: "},
      {":03 000000010203F7", "Hex line 1 holds characters that are not hexadecimal digits: "},
      {":FF" + std::string(600, '0'), "Hex line 1 is longer than any record: "},
      {":00000004FC", "Hex line 1 is an extended address record without its two data bytes: "},
  };
  for (const Case& c : cases) {
    lineNumber = 0;
    prompter.messages.clear();
    EXPECT_FALSE(Apply(c.line)) << c.line;
    ASSERT_EQ(prompter.messages.size(), 1U) << c.line;
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(prompter.messages[0].rfind(c.messageStart, 0), 0U) << prompter.messages[0];
    // The 603-character line must therefore not be quoted whole in its message.
    EXPECT_LE(prompter.messages[0].size(), c.messageStart.size() + 83) << "long lines are quoted shortened";
    EXPECT_EQ(testing::MarkedCount(buffer), 0U) << c.line;
  }
}

TEST_F(HexLineTest, TheLongestRecordIsAccepted) {
  HexRecord r;
  r.byteCount = 255;
  for (std::size_t i = 0; i < 255; ++i) r.data[i] = static_cast<std::uint8_t>(i);
  std::string line = FormatHexRecord(r);
  line.resize(line.size() - 2);
  // Mark 1, count 2, address 4, type 2, data 2 * 255 = 510 and checksum 2 make 521 characters.
  ASSERT_EQ(line.size(), 521U);
  EXPECT_TRUE(Apply(line));
  EXPECT_EQ(buffer.Data()[254], 254);
  EXPECT_TRUE(Apply(line + "00"));  // one pair after the checksum is still taken (and ignored)
  // With the ignored pair 523 characters are the most a line may have; this one has 524.
  EXPECT_FALSE(Apply(line + "000"));
}

TEST_F(HexLineTest, NothingIsStoredPastTheImageLimit) {
  // Base 0x03FF0000 is fine; a data record there ending past 64 MiB is not.
  ASSERT_TRUE(Apply(":0200000403FFF8"));
  // 0x03FF0000 + 0xFFFF = 0x3FFFFFF, the last cell an image can have.
  EXPECT_TRUE(Apply(":01FFFF0042BF"));  // ends exactly at 64 MiB
  EXPECT_EQ(buffer.Data()[0x3FFFFFF], 0x42);
  const std::uint32_t size = buffer.Size();
  // The running address now stands at 0x4000000, so the base is set again before the next record.
  ASSERT_TRUE(Apply(":0200000403FFF8"));
  // Starts at 0x3FFFFFE and would end at 0x4000001, the address the message names. Its first two
  // bytes would fit, but the whole range is checked before any of it is stored.
  EXPECT_FALSE(Apply(":03FFFE004242423A"));
  EXPECT_EQ(buffer.Size(), size);
  EXPECT_NE(buffer.Data()[0x3FFFFFE], 0x42);
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_EQ(prompter.messages[0], "Hex line 4 reaches address 0x4000001, beyond the 64 MiB image limit.");

  ImageBuffer other;
  HexReadPosition at;
  prompter.messages.clear();
  // The address record itself is refused, without waiting for data: the buffer does not grow and
  // the position stays at 0.
  EXPECT_FALSE(ApplyHexLine(":020000040800F2", 7, record, other, at, prompter, console));  // 0x08000000
  EXPECT_EQ(prompter.messages.at(0), "Hex line 7 reaches address 0x8000000, beyond the 64 MiB image limit.");
  EXPECT_EQ(other.Size(), ImageBuffer::kInitialSize);
  EXPECT_EQ(at.runningAddress, 0U);
}

TEST(FormatHexRecordTest, FormsLinesWithComputedChecksum) {
  HexRecord r;
  r.byteCount = 3;
  r.data[0] = 1;
  r.data[1] = 2;
  r.data[2] = 3;
  r.checksum = 0x55;  // not used: the writer computes it
  EXPECT_EQ(FormatHexRecord(r), ":03000000010203F7\r\n");
  // Fields not set are zero, so the end record needs only its type and its checksum becomes FF.
  HexRecord end;
  end.type = 1;
  EXPECT_EQ(FormatHexRecord(end), ":00000001FF\r\n");
  HexRecord linear;
  linear.byteCount = 2;
  linear.type = 4;
  linear.data[1] = 1;
  EXPECT_EQ(FormatHexRecord(linear), ":020000040001F9\r\n");
  EXPECT_EQ(HexChecksum(linear), 0xF9);
}

// Reading and writing whole files.
class HexFileTest : public ::testing::Test {
 protected:
  // Goes through a real file because LoadIntelHex needs an open stream and the total length, from
  // which it works out the percentages.
  bool Load(const std::string& text) {
    const auto path = dir.WriteFile("in.hex", text);
    FilePtr file = OpenFile(path, "rb");
    const std::uint64_t length = FileLength(file.get()).value();
    return LoadIntelHex(
        file.get(), length, buffer, [this](int p) { percents.push_back(p); }, prompter, console);
  }
  // The inner scope closes the file before it is read back; otherwise buffered text could be
  // missing from the result.
  std::string Save(const ImageBuffer& image) {
    const auto path = dir.Path() / "out.hex";
    {
      FilePtr file = OpenFile(path, "wb");
      EXPECT_TRUE(SaveIntelHex(file.get(), image, [this](int p) { percents.push_back(p); }));
    }
    return testing::TempDir::ReadFile(path);
  }

  testing::TempDir dir;
  ImageBuffer buffer;
  // Filled by both Load and Save, so the tests that compare it run just one of the two.
  std::vector<int> percents;
  testing::ScriptedPrompter prompter;
  testing::RecordingConsole console;
};

// The request lies above the image limit on purpose: Reserve must put up with it and leave size,
// used size and contents alone.
TEST(ImageBufferReserveTest, ReservingRoomChangesNeitherSizeNorUsedSize) {
  ImageBuffer image;
  image.Fill(0, 1, 10);
  image.Reserve(ImageBuffer::kMaxImageSize + 5U);
  EXPECT_EQ(image.Size(), ImageBuffer::kInitialSize);
  EXPECT_EQ(image.UsedSize(), 10U);
  EXPECT_EQ(image.ByteAt(9), 1);
}

TEST_F(HexFileTest, LoadSetsTheUsedSizeAndReadsPastTheEndRecord) {
  // The third record follows the end record and is still stored, at address 3. The lines are 19,
  // 13 and 14 bytes long, which gives 0, 41 and 69 percent.
  ASSERT_TRUE(Load(":03000000010203F7\r\n:00000001FF\r\n:01000300AA52\n"));
  EXPECT_EQ(UsedBytes(buffer), Bytes("\x01\x02\x03\xAA"));
  EXPECT_EQ(percents, (std::vector<int>{0, 19 * 100 / 46, 32 * 100 / 46}));  // position before each line
}

TEST_F(HexFileTest, LoadAcceptsLfBlankLinesAndAMissingLastLineEnd) {
  ASSERT_TRUE(Load("\n:03000000010203F7\n   \n\r\n:00000001FF"));
  EXPECT_EQ(buffer.UsedSize(), 3U);
}

// The used size follows the address reached, not the cells stored: base 0x10000 with no data gives
// 65536 used bytes and no marks.
TEST_F(HexFileTest, AnAddressRecordAloneRaisesTheUsedSizeToItsBase) {
  ASSERT_TRUE(Load(":020000040000FA\r\n:020000040001F9\r\n:00000001FF\r\n"));
  EXPECT_EQ(buffer.UsedSize(), 0x10000U);
  EXPECT_EQ(testing::MarkedCount(buffer), 0U);
}

TEST_F(HexFileTest, FailingLineStopsTheLoadAndLeavesNothingOfTheFile) {
  EXPECT_FALSE(Load(":03000000010203F7\r\n:03000300010203F8\r\n:01001000AA45\r\n"));
  EXPECT_EQ(buffer.UsedSize(), 0U);
  // The records before the failing line are emptied again: below a used size of 0 no later Clear would reach them.
  EXPECT_EQ(testing::MarkedCount(buffer), 0U);
  EXPECT_EQ(buffer.Data()[0], 0);
  EXPECT_EQ(buffer.Data()[2], 0);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"CheckSum error: :03000300010203F8"});
}

TEST_F(HexFileTest, OverLongLineFailsTheLoad) {
  // The byte count 11 asks for only 45 characters, yet the line is refused for its length and not
  // read as a record with extra text.
  EXPECT_FALSE(Load(":03000000010203F7\r\n:" + std::string(5000, '1') + "\r\n:01001000AA45\r\n"));
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_EQ(prompter.messages[0].rfind("Hex line 2 is longer than any record: :111", 0), 0U);
  EXPECT_FALSE(buffer.IsMarked(0x10));
}

TEST_F(HexFileTest, SaveWritesThreeBytesAsTwoLines) {
  ImageBuffer image;
  image.Write(0, Bytes("\x01\x02\x03").data(), 3);
  EXPECT_EQ(Save(image), ":03000000010203F7\r\n:00000001FF\r\n");
}

TEST_F(HexFileTest, SaveSplitsAtSixteenBytesAndCoversUnmarkedCells) {
  ImageBuffer image;
  image.Fill(16, 0xAB, 1);  // cells 0 to 15 unmarked zeroes
  // The file cannot tell unmarked cells from marked zeroes: cells 0 to 15 are written as a full
  // record, since everything below the used size is covered.
  EXPECT_EQ(Save(image), ":1000000000000000000000000000000000000000F0\r\n:01001000AB44\r\n:00000001FF\r\n");
  // One report before each data record: 0, then 16 * 100 / 17 = 94.
  EXPECT_EQ(percents, (std::vector<int>{0, 94}));
}

TEST_F(HexFileTest, SaveWritesAnExtendedLinearRecordAtEveryWindow) {
  ImageBuffer image;
  image.Fill(0, 0x11, 0x10010);
  const std::string text = Save(image);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    // Also checks that each line ends in CR LF, and keeps the loop from running on with an invalid
    // position.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // 0x10010 bytes make 4097 data records; the address record at 0x10000 and the end record bring
  // it to 4099 lines.
  ASSERT_EQ(lines.size(), 4096U + 3);
  EXPECT_EQ(lines[4095], ":10FFF00011111111111111111111111111111111F1");
  EXPECT_EQ(lines[4096], ":020000040001F9");
  EXPECT_EQ(lines[4097], ":1000000011111111111111111111111111111111E0");
  EXPECT_EQ(lines[4098], ":00000001FF");
}

TEST_F(HexFileTest, RoundTripsImagesOfManySizes) {
  // Sizes just around the 16-byte record and the 64 KiB window, where splitting goes wrong first,
  // and larger ones that cross several windows.
  for (const std::uint32_t size : {1U, 15U, 16U, 17U, 0xFFFFU, 0x10000U, 0x10001U, 0x2345FU, 0x100000U + 7}) {
    ImageBuffer image;
    const auto bytes = RandomBytes(size, size);
    image.Write(0, bytes.data(), size);
    const std::string text = Save(image);
    buffer = ImageBuffer();
    ASSERT_TRUE(Load(text)) << size;
    EXPECT_EQ(UsedBytes(buffer), bytes) << size;
    EXPECT_EQ(testing::MarkedCount(buffer), size) << size;
  }
}

TEST_F(HexFileTest, PercentagesGrowToTheEnd) {
  ImageBuffer image;
  image.Fill(0, 0x5A, 4000);
  Save(image);
  // 4000 / 16 = 250 reports, one for each record even when the percent has not changed, so equal
  // neighbours are allowed here.
  ASSERT_EQ(percents.size(), 250U);
  EXPECT_EQ(percents.front(), 0);
  // The last report is made before the last record, at 3984 * 100 / 4000 = 99; the codec itself
  // does not report 100.
  EXPECT_EQ(percents.back(), 99);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

}  // namespace
}  // namespace quillon
