/*
 * Checks the text form of an image in both directions: splitting a line into tokens, reading a
 * token as a byte, writing an image out and loading a file back. The load tests go through a real
 * temporary file and watch the returned count, the buffer, the reported percentages and the
 * prompter's messages.
 */
#include "image/hexbin_file.h"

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
using testing::UsedBytes;

std::vector<std::string> Split(std::string_view line) {
  std::vector<std::string> tokens;
  for (const std::string_view token : SplitHexBinLine(line)) tokens.emplace_back(token);
  return tokens;
}

// Commas, blanks and stars are stripped from both ends of a line. Inside it, a comma takes the
// blanks after it along, but a blank separates by itself, so "01  02" and "01 ,02" each yield an
// empty token in the middle.
TEST(SplitHexBinLineTest, Separators) {
  using Tokens = std::vector<std::string>;
  EXPECT_EQ(Split(",0x01, 0x02,0x03 ,"), (Tokens{"0x01", "0x02", "0x03"}));
  EXPECT_EQ(Split("0x00\t0x01,\t"), (Tokens{"0x00\t0x01", "\t"}));  // a tab is no blank
  EXPECT_EQ(Split("* 01 02 *"), (Tokens{"01", "02"}));
  EXPECT_EQ(Split("01,    02"), (Tokens{"01", "02"}));
  EXPECT_EQ(Split("01  02"), (Tokens{"01", "", "02"}));
  EXPECT_EQ(Split("01 ,02"), (Tokens{"01", "", "02"}));
  EXPECT_EQ(Split("01,,02"), (Tokens{"01", "", "02"}));
  EXPECT_EQ(Split(" , * "), Tokens{});
  EXPECT_EQ(Split(""), Tokens{});
}

// Only the low byte of a longer number is kept, so 0x1FF gives FF. Tabs around the number are
// accepted; a sign, a bare "0x" or a stray letter is not.
TEST(ReadHexBinTokenTest, ReadsLikeScanfHexAndRefusesTheRest) {
  struct Case {
    const char* token;
    std::optional<std::uint8_t> value;
  };
  const std::vector<Case> cases{
      {"0x1F", 0x1F},         {"0X1f", 0x1F},       {"1FF", 0xFF},           {"0x1FF", 0xFF},      {"7", 0x07},
      {"\t0xAB", 0xAB},       {"0xAB\t", 0xAB},     {"0x123456789AB", 0xAB}, {"", std::nullopt},   {"0x", std::nullopt},
      {"0xG1", std::nullopt}, {"1G", std::nullopt}, {"-1", std::nullopt},    {"x1", std::nullopt}, {"\t", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadHexBinToken(c.token), c.value) << '"' << c.token << '"';
}

TEST(SaveHexBinTest, SixteenValuesALineLastWithoutComma) {
  ImageBuffer image;
  std::vector<std::uint8_t> bytes(17);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  image.Write(0, bytes.data(), 17);
  EXPECT_EQ(SaveHexBin(image),
            "0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,\r\n"
            "0x10\r\n");
  // Clearing the last cell lowers the used size to 16, so the full line becomes the last one and
  // loses its comma.
  image.ClearRange(16, 1);
  EXPECT_EQ(SaveHexBin(image),
            "0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F\r\n");
  ImageBuffer sparse;
  // Cells 0 and 1 were never marked but lie below the used size, so they are written as 0x00.
  sparse.Fill(2, 0xFF, 1);
  EXPECT_EQ(SaveHexBin(sparse), "0x00, 0x00, 0xFF\r\n");
}

class HexBinLoadTest : public ::testing::Test {
 protected:
  std::optional<std::uint32_t> Load(const std::string& text) {
    const auto path = dir.WriteFile("in.hexbin", text);
    // Binary mode keeps the line ends as written, so the bytes read agree with the file length
    // passed along.
    FilePtr file = OpenFile(path, "rb");
    return LoadHexBin(
        file.get(), FileLength(file.get()).value(), buffer, [this](int p) { percents.push_back(p); }, prompter);
  }

  testing::TempDir dir;
  ImageBuffer buffer;
  std::vector<int> percents;
  testing::ScriptedPrompter prompter;
};

TEST_F(HexBinLoadTest, ReadsAnyMixOfSeparatorsAndSkipsEmptyLines) {
  EXPECT_EQ(Load(",0x01, 0x02,0x03 ,\r\n\r\n  \n0x1FF\n0A 0b"), 6U);
  EXPECT_EQ(UsedBytes(buffer), Bytes("\x01\x02\x03\xFF\x0A\x0B"));
  EXPECT_EQ(testing::MarkedCount(buffer), 6U);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(percents.back(), 100);
}

// Each line takes 6 of the 24 bytes, line end included, hence steps of 25.
TEST_F(HexBinLoadTest, PercentageFollowsThePositionAfterEachLine) {
  EXPECT_EQ(Load("0x01\r\n0x02\r\n0x03\r\n0x04\r\n"), 4U);
  EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100}));
}

// Valid values ahead of the bad token must not reach the buffer either. Empty lines count in the
// reported line number, and a star between values is a token, not a separator.
TEST_F(HexBinLoadTest, BadTokenRefusesTheWholeFile) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases{
      {"0x01, 0x02\r\n0x03, 0xZZ\r\n", "HexBin line 2: \"0xZZ\" is not a hexadecimal number."},
      {"0x01\r\n0x02  0x03\r\n", "HexBin line 2 holds an empty value (two separators in a row)."},
      {"0x01, 0x02\r\n\r\n0x03 * 0x04\r\n", "HexBin line 3: \"*\" is not a hexadecimal number."},
  };
  for (const Case& c : cases) {
    buffer = ImageBuffer();
    prompter.messages.clear();
    EXPECT_EQ(Load(c.text), std::nullopt) << c.text;
    EXPECT_EQ(prompter.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(buffer.UsedSize(), 0U);
    EXPECT_EQ(testing::MarkedCount(buffer), 0U) << "no half-loaded image";
    // Reads the raw array, because ByteAt gives 0 beyond the used size and would hide a leftover
    // value.
    EXPECT_EQ(buffer.Data()[0], 0);
  }
}

// A round trip through the writer, with far more values than the 16384 cells a new buffer has.
TEST_F(HexBinLoadTest, LargeFilesGrowTheBuffer) {
  ImageBuffer image;
  const auto bytes = testing::RandomBytes(100000, 7);
  image.Write(0, bytes.data(), 100000);
  EXPECT_EQ(Load(SaveHexBin(image)), 100000U);
  EXPECT_EQ(UsedBytes(buffer), bytes);
}

}  // namespace
}  // namespace quillon
