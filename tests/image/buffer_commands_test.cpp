/*
 * Drives the search, fill, clear and ones-count commands against a real image buffer, with fakes
 * standing in for the prompter, the grid and the clock. Each command receives the same seams
 * bundle, reads its input from the view and range fields, and leaves its effects in the buffer,
 * the log, the prompter's messages and the grid's recorded calls, which the tests then compare.
 * Searches also share a FindState that carries the last pattern and hit from one call to the next,
 * so the order of the calls within a test matters. Two tests at the top check the pattern parser
 * by itself.
 */
#include "image/buffer_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/hex_pattern.h"
#include "image_test_support.h"
#include "support/fakes.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A token is read as a number, not as digit pairs: "2E8" gives 02 E8, and "0002" shrinks to the
// single byte 02, while "0" still gives one byte. Blanks and tabs separate tokens, and plus signs
// at the ends are dropped.
TEST(GetHexBytesTest, TokensGiveTheFewestBytesThatHoldThem) {
  struct Case {
    const char* text;
    Bytes bytes;
  };
  const std::vector<Case> cases{
      {"FF FF", {0xFF, 0xFF}},
      {"  +12  ", {0x12}},
      {"2E8", {0x02, 0xE8}},
      {"02E8", {0x02, 0xE8}},
      {"0002", {0x02}},
      {"0", {0x00}},
      {"12 3456", {0x12, 0x34, 0x56}},
      {"12\t\t34", {0x12, 0x34}},
      {"ffffffffffffffff", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"0000000000000001", {0x01}},
      {"100000000", {0x01, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    const HexPattern pattern = GetHexBytes(c.text);
    EXPECT_EQ(pattern.status, HexPatternStatus::Ok) << c.text;
    EXPECT_EQ(pattern.bytes, c.bytes) << c.text;
  }
}

// A plus sign is dropped only at the ends, so " + + " counts as blank while "12+34" is not
// hexadecimal. The token limit counts digits, not value: seventeen digits are refused even though
// the number is 1.
TEST(GetHexBytesTest, UnusablePatternsAreReported) {
  struct Case {
    std::string text;
    HexPatternStatus status;
  };
  std::string kilobyte;
  for (int i = 0; i < 1024; ++i) kilobyte += "AB ";
  const std::vector<Case> cases{
      {"", HexPatternStatus::Blank},
      {"   ", HexPatternStatus::Blank},
      {" + + ", HexPatternStatus::Blank},
      {"12 G4", HexPatternStatus::NotHex},
      {"12+34", HexPatternStatus::NotHex},
      {"00000000000000001", HexPatternStatus::TokenTooLong},
      {kilobyte + "CD", HexPatternStatus::TooManyBytes},
  };
  for (const Case& c : cases) {
    const HexPattern pattern = GetHexBytes(c.text);
    EXPECT_EQ(pattern.status, c.status) << c.text.substr(0, 40);
    EXPECT_TRUE(pattern.bytes.empty());
  }
  // The other side of the limit: 1024 tokens of one byte fit exactly, and the extra "CD" above
  // made it 1025.
  EXPECT_EQ(GetHexBytes(kilobyte).bytes.size(), 1024U);
}

// Keeps the buffer, fakes and search state alive across several commands within one test. Members
// are built in the order of their declaration, so the log must follow the clock, and the seams
// must follow everything they are made from.
class BufferCommandsTest : public ::testing::Test {
 protected:
  // Writes from address 0 without emptying the buffer first, so a shorter load leaves older cells
  // in use.
  void Load(const Bytes& bytes) { buffer.Write(0, bytes.data(), static_cast<std::uint32_t>(bytes.size())); }
  // Acts like a user who types the text and asks for the next hit. The text is typed anew each
  // time, so repeating a search depends on the state, not on what the box still holds.
  FindOutcome Find(const std::string& text) {
    view.TypeFindText(text);
    return FindNext(seams, state);
  }
  // The log lines after their timestamps.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::string& text = log.Text();
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      const std::string line = text.substr(start, end - start);
      // The fixed clock makes the prefix the same 22 characters on each line. A line without it
      // gets a "!" in front, so it can't equal an expected text.
      lines.push_back(line.rfind("2016-03-02 09:05:03:  ", 0) == 0 ? line.substr(22) : "!" + line);
      // Must come before the step below: adding 2 to npos would wrap round to 1 and read the text
      // again.
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }

  ImageBuffer buffer;
  testing::FixedClock clock;
  OperationLog log{clock};
  testing::ScriptedPrompter prompter;
  testing::RecordingGrid grid;
  PlainRangeFields fields;
  PlainSearchFillView view;
  BufferCommandSeams seams{buffer, log, prompter, grid, fields, view};
  FindState state;
};

using Cells = testing::RecordingGrid::Cells;

TEST_F(BufferCommandsTest, RepeatedSearchFindsEachOccurrenceThenStartsOver) {
  Load({0x00, 0x11, 0x22, 0x11, 0x22});
  EXPECT_EQ(Find("11 22"), FindOutcome::Found);
  EXPECT_EQ(Find("11 22"), FindOutcome::Found);
  EXPECT_EQ(Find("11 22"), FindOutcome::NotFound);
  // After a miss the position is -1, which lets the same pattern start again from the first cell
  // instead of missing forever.
  EXPECT_EQ(state.findPosition, -1);
  EXPECT_EQ(Find("11 22"), FindOutcome::Found);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Data found at: 0001.", "Data found at: 0003.", "Not found.",
                                                  "Data found at: 0001."}));
  EXPECT_EQ(grid.scrolledTo, (std::vector<std::uint32_t>{1, 3, 1}));
  // Highlights of the same pattern stay; the pattern stays in the list once.
  EXPECT_EQ(grid.highlights, (std::vector<Cells>{{1, 2}, {3, 2}, {1, 2}}));
  EXPECT_EQ(std::count(view.findEntries.begin(), view.findEntries.end(), "11 22"), 1);
}

// The search resumes one cell after the last hit, not after its end, so "AA AA" is found at 0 and
// then at 1. A match may also run past the used part, where cells count as 00.
TEST_F(BufferCommandsTest, OverlappingMatchesAndTheZeroesPastTheUsedPart) {
  Load({0xAA, 0xAA, 0xAA, 0x00});
  EXPECT_EQ(Find("AA AA"), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 0);
  EXPECT_EQ(Find("AA AA"), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 1);
  EXPECT_EQ(Find("00 00"), FindOutcome::Found);  // the byte after the used part counts as 00
  EXPECT_EQ(state.findPosition, 3);
  EXPECT_EQ(Find("AA 00 00 00"), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 2);
  EXPECT_EQ(Find("AA 00 00 01"), FindOutcome::NotFound);
  // Cells past the used size never take part, whatever they hold.
  buffer.Fill(100, 0x77, 1);
  // The fill raised the used size to 101; clearing from cell 4 to the end lowers it to 4 again.
  buffer.ClearRange(4, 0xFFFFFFF0);
  buffer.MutableData()[4] = 0x77;  // a stale value beyond the used size
  // Cell 3 holds 00 and cell 4 now holds 77, so a search over the raw array would report a hit at
  // 3.
  EXPECT_EQ(Find("00 77"), FindOutcome::NotFound);
}

TEST_F(BufferCommandsTest, ChangedPatternStartsAgainAndRemovesOldHighlights) {
  Load({0x11, 0x22, 0x11, 0x22});
  ASSERT_EQ(Find("11"), FindOutcome::Found);
  ASSERT_EQ(Find("11"), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 2);
  const int cleared = grid.clearHighlights;
  EXPECT_EQ(Find("22"), FindOutcome::Found);
  // Going on from the old hit at 2 would have given 3; position 1 shows that the new pattern began
  // at the first cell.
  EXPECT_EQ(state.findPosition, 1);
  EXPECT_EQ(grid.clearHighlights, cleared + 1);
  EXPECT_EQ(grid.highlights, (std::vector<Cells>{{1, 1}}));
  EXPECT_EQ(Find("022"), FindOutcome::Found);  // another text for the same bytes is another pattern
  EXPECT_EQ(state.findPosition, 1);
}

// ClearFind empties the box and the highlights but leaves FindState alone. Choosing list entry 0
// and then searching also resets the pattern and position, so the next "11" is found at 0 again.
TEST_F(BufferCommandsTest, ClearEntryResetsTheSearchButClearFindKeepsIt) {
  Load({0x11, 0x11, 0x11});
  ASSERT_EQ(Find("11"), FindOutcome::Found);
  ASSERT_EQ(Find("11"), FindOutcome::Found);
  ClearFind(seams);
  EXPECT_EQ(view.findText, "");
  EXPECT_TRUE(grid.highlights.empty());
  EXPECT_EQ(Find("11"), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 2);  // continues after the last hit

  view.ChooseFindEntry(0);
  EXPECT_EQ(FindNext(seams, state), FindOutcome::Nothing);
  EXPECT_EQ(state.findPosition, -1);
  EXPECT_EQ(state.findPattern, "");
  EXPECT_EQ(view.findText, "");
  EXPECT_TRUE(grid.highlights.empty());
  EXPECT_EQ(Find("11"), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 0);
}

TEST_F(BufferCommandsTest, ChosenListEntryIsSearched) {
  Load({0x01, 0xFF, 0xFF});
  // Calls FindNext directly below, because the Find helper would type over the chosen entry.
  view.ChooseFindEntry(4);  // "FF FF"
  EXPECT_EQ(FindNext(seams, state), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 1);
}

// A refused pattern must change neither the state nor the list, so the earlier search can go on.
// Blank text is refused with a message, whereas empty text does nothing and shows none.
TEST_F(BufferCommandsTest, UnusablePatternsAreRefusedAndLeaveTheStateAlone) {
  Load({0x11, 0x11});
  ASSERT_EQ(Find("11"), FindOutcome::Found);
  struct Case {
    std::string text;
    const char* message;
  };
  const std::vector<Case> cases{
      {"11,22", "请输入十六进制数，以空格分隔。"},
      {"0x11", "请输入十六进制数，以空格分隔。"},
      {"   ", "请输入十六进制数，以空格分隔。"},
      {"11 00000000000000001", "A search value holds at most 16 hexadecimal digits."},
      {std::string(2050, 'F'), "A search value holds at most 16 hexadecimal digits."},
      {[] {
         std::string text;
         // Each token holds eight bytes: 128 of them would fill the 1024 exactly, and 129 make
         // 1032.
         for (int i = 0; i < 129; ++i) text += "0102030405060708 ";
         return text;
       }(),
       "A search pattern holds at most 1024 bytes."},
  };
  const std::size_t entries = view.findEntries.size();
  for (const Case& c : cases) {
    prompter.messages.clear();
    EXPECT_EQ(Find(c.text), FindOutcome::Refused);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{c.message}) << c.text.substr(0, 30);
    EXPECT_EQ(state.findPattern, "11");
    EXPECT_EQ(state.findPosition, 0);
    EXPECT_EQ(view.findEntries.size(), entries);
  }
  EXPECT_EQ(Find(""), FindOutcome::Nothing);
  // The one line comes from the first, successful search; refusals and the empty search log
  // nothing.
  EXPECT_EQ(LogLines().size(), 1U);
}

// The first spelling stays in the list: "AB" after "ab" adds nothing. With "FF" already present,
// only one entry is new.
TEST_F(BufferCommandsTest, ListKeepsOneEntryPerTextIgnoringCase) {
  Load({0xAB});
  ASSERT_EQ(Find("ab"), FindOutcome::Found);
  EXPECT_EQ(view.findEntries.back(), "ab");
  ASSERT_EQ(Find("AB"), FindOutcome::Found);
  EXPECT_EQ(view.findEntries.back(), "ab");
  ASSERT_EQ(Find("FF"), FindOutcome::NotFound);  // already a start-up entry
  EXPECT_EQ(view.findEntries.size(), kFindBoxEntries.size() + 1);
}

TEST_F(BufferCommandsTest, PatternOfAKilobyteIsFoundAcrossALargeImage) {
  const auto bytes = testing::RandomBytes(200000, 3);
  Load(bytes);
  std::string text;
  for (std::size_t i = 150000; i < 151024; ++i) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // High digit first, and a blank after each byte, since a single token may hold no more than 16
    // digits.
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
    text += ' ';
  }
  EXPECT_EQ(Find(text), FindOutcome::Found);
  EXPECT_EQ(state.findPosition, 150000);
  EXPECT_EQ(grid.highlights, (std::vector<Cells>{{150000, 1024}}));
}

TEST_F(BufferCommandsTest, FillWithTheStartUpBoxesFillsTheWholeGrid) {
  view.fillText = "FF";
  EXPECT_TRUE(FillBuffer(seams));
  EXPECT_EQ(buffer.UsedSize(), 16384U);
  EXPECT_EQ(testing::MarkedCount(buffer), 16384U);
  EXPECT_EQ(buffer.ByteAt(16383), 0xFF);
  EXPECT_EQ(grid.refreshes, (std::vector<Cells>{{0, 16384}}));
}

// The fill value is read up to the first character that is no hex digit, and only its low byte is
// kept: "12zz" gives 12 and "1FF" gives FF. An empty box means 00.
TEST_F(BufferCommandsTest, FillValueAndWindow) {
  struct Case {
    const char* fillText;
    std::uint8_t value;
  };
  const std::vector<Case> cases{{"", 0x00}, {"1FF", 0xFF}, {"0x5a", 0x5A}, {" 7", 0x07}, {"12zz", 0x12}};
  for (const Case& c : cases) {
    buffer = ImageBuffer();
    buffer.Fill(0, 0xEE, 0x40);
    view.fillText = c.fillText;
    fields.startText = "10";
    fields.lengthText = "20";
    // Start is hexadecimal in any case. With a decimal length, "20" would end the window at 0x23
    // and the check at 0x2F would fail.
    fields.lengthHex = true;
    EXPECT_TRUE(FillBuffer(seams)) << c.fillText;
    EXPECT_EQ(buffer.ByteAt(0x0F), 0xEE);
    EXPECT_EQ(buffer.ByteAt(0x10), c.value) << c.fillText;
    EXPECT_EQ(buffer.ByteAt(0x2F), c.value) << c.fillText;
    EXPECT_EQ(buffer.ByteAt(0x30), 0xEE);
    EXPECT_EQ(buffer.UsedSize(), 0x40U);
  }
  // Now the window is the used part and the typed boxes no longer count: all 0x40 cells change,
  // not just those from 0x10 to 0x2F.
  view.usedCells = true;
  view.fillText = "3";
  EXPECT_TRUE(FillBuffer(seams));
  EXPECT_EQ(testing::UsedBytes(buffer), Bytes(0x40, 0x03));
}

// Inputs are checked before anything is stored, so the buffer neither grows nor gets a used size.
// Start 3FFFFFF plus 2 ends at 0x4000001, one cell past the limit.
TEST_F(BufferCommandsTest, FillRefusesUnusableBoxesAndWindowsPastTheLimit) {
  struct Case {
    const char* fillText;
    const char* start;
    const char* length;
    const char* message;
  };
  const std::vector<Case> cases{
      {"zz", "0", "10", "Invalid digitals!"},
      {"123456789", "0", "10", "Out of range!"},
      {"1", "xyz", "10", "Invalid digitals!"},
      {"1", "0", "ten", "Invalid digitals!"},
      {"1", "3FFFFFF", "2", "The fill range reaches beyond the 64 MiB image limit."},
      {"1", "0", "4294967295", "The fill range reaches beyond the 64 MiB image limit."},
  };
  for (const Case& c : cases) {
    prompter.messages.clear();
    view.fillText = c.fillText;
    fields.startText = c.start;
    fields.lengthText = c.length;
    EXPECT_FALSE(FillBuffer(seams)) << c.message;
    EXPECT_EQ(prompter.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(buffer.UsedSize(), 0U);
    EXPECT_EQ(buffer.Size(), ImageBuffer::kInitialSize);
  }
  EXPECT_TRUE(grid.refreshes.empty());
}

TEST_F(BufferCommandsTest, ClearBufferOfTheUsedCellsEmptiesTheImage) {
  buffer.Fill(0, 0x33, 100);
  view.usedCells = true;
  EXPECT_TRUE(ClearBuffer(seams));
  EXPECT_EQ(buffer.UsedSize(), 0U);
  EXPECT_EQ(testing::MarkedCount(buffer), 0U);
  // The refresh spans the 100 cells in use before the clear, although the used size is 0 by now.
  EXPECT_EQ(grid.refreshes, (std::vector<Cells>{{0, 100}}));
}

// Start "10" is hexadecimal and length "5" decimal, so cells 0x10 to 0x14 are cleared. They lie
// inside the used part, which keeps its size.
TEST_F(BufferCommandsTest, ClearBufferOfATypedWindow) {
  buffer.Fill(0, 0x33, 100);
  fields.startText = "10";
  fields.lengthText = "5";
  EXPECT_TRUE(ClearBuffer(seams));
  EXPECT_EQ(buffer.UsedSize(), 100U);
  EXPECT_FALSE(buffer.IsMarked(0x10));
  EXPECT_FALSE(buffer.IsMarked(0x14));
  EXPECT_TRUE(buffer.IsMarked(0x15));
  EXPECT_EQ(grid.refreshes, (std::vector<Cells>{{0x10, 5}}));
  fields.lengthText = "4294967295";  // the whole used part
  EXPECT_TRUE(ClearBuffer(seams));
  EXPECT_EQ(buffer.UsedSize(), 0U);
  // The whole used part was cleared, cells below the typed start included: all of them are shown anew.
  EXPECT_EQ(grid.refreshes.back(), (Cells{0, 100}));
  fields.startText = "G";
  EXPECT_FALSE(ClearBuffer(seams));
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"Invalid digitals!"});
}

// The ratio is ones over eight bits per used cell: the fill at 20 makes 21 cells, and 9 of 168
// bits is 5.36%. An empty image gives 0.00% instead of a division by zero.
TEST_F(BufferCommandsTest, DataOverviewCountsOnesOfTheUsedPart) {
  Load({0xFF, 0x00});
  DataOverview(seams);
  buffer.Fill(20, 0x01, 1);  // cells 2 to 19 unmarked zeroes count too
  DataOverview(seams);
  buffer.Clear();
  DataOverview(seams);
  const auto odd = testing::RandomBytes(1001, 9);
  Load(odd);
  DataOverview(seams);
  std::uint64_t ones = 0;
  for (const std::uint8_t b : odd) ones += static_cast<std::uint64_t>(std::popcount(b));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "数据概况： num_of_ones = 8, ratio = 50.00%", "数据概况： num_of_ones = 9, ratio = 5.36%",
                            "数据概况： num_of_ones = 0, ratio = 0.00%",
                            "数据概况： num_of_ones = " + std::to_string(ones) + ", ratio = " + [&] {
                              char text[32];
                              // Computed in float and widened only for printing, since a
                              // calculation in double could round to a different last digit.
                              std::snprintf(text, sizeof text, "%.2f%%",
                                            static_cast<double>(static_cast<float>(ones) * 100.0F / 8008.0F));
                              return std::string(text);
                            }()}));
}

}  // namespace
}  // namespace quillon
