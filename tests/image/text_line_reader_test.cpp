/*
 * Checks how a file's bytes are split into lines: content goes into a temporary file, is read back
 * through one helper, and the collected texts, byte offsets and cut flags are compared.
 */
#include "platform/text_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_file_io.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

struct ReadLine {
  std::string text;
  bool cut;
  std::uint64_t before;
  std::uint64_t after;
};

// Each line is copied into a string, so the result outlives the reader and file, which end with
// this call.
std::vector<ReadLine> ReadAll(const std::string& content, std::size_t limit) {
  testing::TempDir dir;
  FilePtr file = OpenFile(dir.WriteFile("lines.txt", content), "rb");
  TextLineReader reader(file.get(), limit);
  std::vector<ReadLine> lines;
  std::string_view line;
  while (reader.Next(line)) {
    lines.push_back({std::string(line), reader.LastLineCut(), reader.PositionBefore(), reader.PositionAfter()});
    EXPECT_EQ(reader.LineNumber(), lines.size());
  }
  EXPECT_FALSE(reader.ReadFailed());
  return lines;
}

TEST(TextLineReaderTest, LineEndsAndPositions) {
  const auto lines = ReadAll("ab\r\n\ncd\nef", 10);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0].text, "ab");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].text, "cd");
  EXPECT_EQ(lines[3].text, "ef");
  // "ab\r\n" fills bytes 0 to 3 and the empty line's LF is byte 4, so "cd" starts at 5.
  EXPECT_EQ(lines[2].before, 5U);
  EXPECT_EQ(lines[2].after, 8U);
  EXPECT_EQ(lines[3].after, 10U);
  EXPECT_TRUE(ReadAll("", 10).empty());
}

TEST(TextLineReaderTest, LongLinesAreCutAtTheLimitPlusOne) {
  const auto lines = ReadAll("12345\r\n123456\r\n1234567890\nx", 5);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0].text, "12345");
  EXPECT_FALSE(lines[0].cut);
  EXPECT_EQ(lines[1].text, "123456");
  EXPECT_TRUE(lines[1].cut);
  EXPECT_EQ(lines[2].text, "123456");
  EXPECT_TRUE(lines[2].cut);
  // 7 + 8 + 11 = 26: the position also counts the characters dropped from a cut line.
  EXPECT_EQ(lines[2].after, 26U);
  EXPECT_EQ(lines[3].text, "x");
}

TEST(TextLineReaderTest, LinesAcrossChunkBorders) {
  // The reader takes 1 MiB at a time; put a CR, an LF and a whole line right at the border.
  constexpr std::size_t kChunk = 1U << 20;
  // In turn, the border falls after the LF, between CR and LF, before the CR, and before the last
  // 'a'.
  for (const std::size_t firstLength : {kChunk - 2, kChunk - 1, kChunk, kChunk + 1}) {
    const std::string first(firstLength, 'a');
    const std::string content = first + "\r\nbc\r\n" + std::string(kChunk, 'd') + "\r\n";
    const auto lines = ReadAll(content, 3 * kChunk);
    ASSERT_EQ(lines.size(), 3U) << firstLength;
    EXPECT_EQ(lines[0].text, first) << firstLength;
    EXPECT_EQ(lines[1].text, "bc") << firstLength;
    EXPECT_EQ(lines[2].text.size(), kChunk) << firstLength;
    EXPECT_EQ(lines[2].after, content.size());
    const auto cut = ReadAll(content, kChunk - 1);
    ASSERT_EQ(cut.size(), 3U);
    EXPECT_EQ(cut[0].cut, firstLength >= kChunk) << firstLength;
    EXPECT_EQ(cut[1].text, "bc");
    EXPECT_TRUE(cut[2].cut);
    // The line is exactly one over the limit, so it is flagged as cut although its whole text is
    // kept.
    EXPECT_EQ(cut[2].text.size(), kChunk);
  }
}

}  // namespace
}  // namespace quillon
