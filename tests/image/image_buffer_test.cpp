#include "image/image_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quillon {
namespace {

TEST(ImageBufferTest, NewBufferIsEmpty) {
  ImageBuffer image;
  EXPECT_EQ(image.Size(), 16384U);
  EXPECT_EQ(image.UsedSize(), 0U);
  EXPECT_EQ(image.Clear(), 0U);
  EXPECT_EQ(image.ByteAt(0), 0);
  EXPECT_FALSE(image.IsMarked(0));
}

TEST(ImageBufferTest, WritePastTheEndGrowsWithSlackAndMarks) {
  ImageBuffer image;
  const std::array<std::uint8_t, 8> bytes{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(image.Write(16380, bytes.data(), 8), 8U);
  EXPECT_EQ(image.Size(), 17412U);
  EXPECT_EQ(image.UsedSize(), 16388U);
  for (std::uint32_t a = 16380; a < 16388; ++a) EXPECT_TRUE(image.IsMarked(a)) << a;
  EXPECT_FALSE(image.IsMarked(16388));
  EXPECT_EQ(image.ByteAt(16387), 8);
  EXPECT_EQ(image.ByteAt(16388), 0);  // beyond the used size reads 0
}

TEST(ImageBufferTest, FillLeavesCellsBelowUnmarkedInsideTheUsedPart) {
  ImageBuffer image;
  EXPECT_EQ(image.Fill(0x100, 0xFF, 0x10), 0x10U);
  EXPECT_EQ(image.UsedSize(), 0x110U);
  EXPECT_FALSE(image.IsMarked(0xFF));
  EXPECT_TRUE(image.IsMarked(0x100));
  EXPECT_EQ(image.ByteAt(0x10F), 0xFF);
}

TEST(ImageBufferTest, EmptyFillBeyondTheSizeStillGrowsAndRaisesUsedSize) {
  ImageBuffer image;
  EXPECT_EQ(image.Fill(20000, 0xAA, 0), 0U);
  EXPECT_EQ(image.UsedSize(), 20000U);
  EXPECT_EQ(image.Size(), 21024U);
  EXPECT_FALSE(image.IsMarked(20000));
}

TEST(ImageBufferTest, ClearRangeCases) {
  struct Case {
    std::uint32_t start, length;
    std::uint32_t firstCleared, endCleared;  // [first, end) cleared
    std::uint32_t usedAfter;
  };
  const std::vector<Case> cases{
      {10, 5, 10, 15, 100},        // middle: used size kept
      {90, 50, 90, 100, 90},       // tail: used size lowered to the start
      {99, 1, 99, 100, 99},        // last cell only
      {120, 4, 0, 0, 100},         // beyond the used part: nothing
      {7, 0xFFFFFFFF, 0, 100, 0},  // whole used part
  };
  for (const Case& c : cases) {
    ImageBuffer image;
    image.Fill(0, 0x5A, 100);
    image.ClearRange(c.start, c.length);
    EXPECT_EQ(image.UsedSize(), c.usedAfter) << c.start;
    for (std::uint32_t a = 0; a < 100; ++a) {
      const bool cleared = a >= c.firstCleared && a < c.endCleared;
      EXPECT_EQ(image.IsMarked(a), !cleared) << c.start << " @" << a;
      EXPECT_EQ(image.Data()[a], cleared ? 0 : 0x5A) << c.start << " @" << a;
    }
  }
}

TEST(ImageBufferTest, ClearKeepsMarkedCellsBeyondTheUsedSize) {
  ImageBuffer image;
  image.Fill(0, 1, 10);
  // The rolling-code record area is cleared beyond the used size, with the used size restored afterwards.
  const std::uint32_t used = image.UsedSize();
  image.Fill(0x3000, 0, 16);
  ASSERT_TRUE(image.SetUsedSize(used));
  EXPECT_EQ(image.Clear(), 10U);
  EXPECT_FALSE(image.IsMarked(0));
  EXPECT_TRUE(image.IsMarked(0x3000));
}

TEST(ImageBufferTest, SnapshotCopiesTheUsedPartOnlyAndIsIndependent) {
  ImageBuffer image;
  image.Fill(0, 0x11, 20000);
  image.Fill(21000, 0x22, 4);  // beyond, then lowered below
  image.ClearRange(20000, 0xFFFF);
  ASSERT_EQ(image.UsedSize(), 20000U);
  image.MutableData()[20500] = 0x33;  // stray value beyond the used size

  ImageBuffer copy = image.Snapshot();
  EXPECT_EQ(copy.UsedSize(), 20000U);
  EXPECT_GE(copy.Size(), 20000U);
  EXPECT_EQ(copy.ByteAt(19999), 0x11);
  EXPECT_TRUE(copy.IsMarked(19999));
  EXPECT_FALSE(copy.IsMarked(21000));
  EXPECT_EQ(copy.Data()[20500], 0);

  copy.MutableData()[0] = 0x99;
  EXPECT_EQ(image.ByteAt(0), 0x11);
}

TEST(ImageBufferTest, StoresNeverReachPastTheArraysOrTheLimit) {
  ImageBuffer image;
  const std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
  // Put grows like Write but leaves the used size alone.
  EXPECT_TRUE(image.Put(0x10000, bytes.data(), 4));
  EXPECT_GE(image.Size(), 0x10004U);
  EXPECT_EQ(image.UsedSize(), 0U);
  // A used size beyond the arrays grows them, so readers of the used part stay inside.
  EXPECT_TRUE(image.SetUsedSize(0x20000));
  EXPECT_GE(image.Size(), 0x20000U);
  // Past the 64 MiB limit, stores are refused whole.
  const std::uint32_t size = image.Size();
  EXPECT_EQ(image.Write(ImageBuffer::kMaxImageSize - 2, bytes.data(), 4), 0U);
  EXPECT_FALSE(image.Put(0xFFFFFFFEU, bytes.data(), 4));
  EXPECT_EQ(image.Fill(0xFFFFFFF0U, 0, 0x20), 0U);
  EXPECT_FALSE(image.SetUsedSize(ImageBuffer::kMaxImageSize + 1));
  EXPECT_EQ(image.Size(), size);
  EXPECT_EQ(image.UsedSize(), 0x20000U);
}

}  // namespace
}  // namespace quillon
