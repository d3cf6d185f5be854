// The Intel HEX codec checked against srecord's srec_cat, a tool written independently of this one: what we write
// srec_cat must read back to the same bytes, and what srec_cat writes we must load to the same image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_file_io.h"
#include "image/intel_hex.h"
#include "image_test_support.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::RandomBytes;
using testing::RunCommand;
using testing::UsedBytes;

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

class SrecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::SrecCatInstalled()) GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
  }

  // Writes `image` with our writer, has srec_cat turn it into a binary, and returns that binary's bytes.
  std::string SrecCatBinaryOf(const ImageBuffer& image) {
    const auto hex = dir.Path() / "ours.hex";
    const auto bin = dir.Path() / "srec.bin";
    {
      FilePtr file = OpenFile(hex, "wb");
      EXPECT_TRUE(SaveIntelHex(file.get(), image, {}));
    }
    EXPECT_TRUE(RunCommand("srec_cat " + Quoted(hex) + " -intel -o " + Quoted(bin) + " -binary"));
    return testing::TempDir::ReadFile(bin);
  }

  // Loads a HEX file with our reader into a fresh buffer.
  bool LoadOurs(const std::filesystem::path& hex, ImageBuffer& image) {
    FilePtr file = OpenFile(hex, "rb");
    if (!file) return false;
    return LoadIntelHex(file.get(), FileLength(file.get()).value(), image, {}, prompter, console);
  }

  testing::TempDir dir;
  testing::ScriptedPrompter prompter;
  testing::RecordingConsole console;
};

TEST_F(SrecordTest, SrecCatReadsWhatWeWrite) {
  const std::vector<std::uint32_t> sizes{1, 17, 0xFFFF, 0x10000, 0x10001, 0x10010, 0x3000F, 0x100000};
  for (const std::uint32_t size : sizes) {
    ImageBuffer image;
    const auto bytes = RandomBytes(size, size);
    image.Write(0, bytes.data(), size);
    const std::string binary = SrecCatBinaryOf(image);
    EXPECT_EQ(std::vector<std::uint8_t>(binary.begin(), binary.end()), bytes) << std::hex << size;
  }
}

TEST_F(SrecordTest, SrecCatReadsOurSparseImagesWithTheirGapsAsZeroes) {
  ImageBuffer image;
  const auto first = RandomBytes(40, 1);
  const auto second = RandomBytes(300, 2);
  image.Write(0xFFF0, first.data(), 40);  // across the 64 KiB boundary
  image.Write(0x2FF00, second.data(), 300);
  const std::string binary = SrecCatBinaryOf(image);
  ASSERT_EQ(binary.size(), image.UsedSize());
  EXPECT_EQ(std::vector<std::uint8_t>(binary.begin(), binary.end()), UsedBytes(image));
  EXPECT_EQ(binary[0x1234], '\0');
}

TEST_F(SrecordTest, WeLoadWhatSrecCatWrites) {
  struct Piece {
    std::uint32_t address;
    std::uint32_t count;
  };
  const std::vector<Piece> pieces{{0x5, 10}, {0xFFF0, 0x20}, {0x23456, 100}, {0x4FFFF, 0x201}};
  std::string inputs;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto bytes = RandomBytes(pieces[i].count, static_cast<unsigned>(i) + 10);
    const auto path = dir.WriteFile("piece" + std::to_string(i) + ".bin", std::string(bytes.begin(), bytes.end()));
    inputs += " " + Quoted(path) + " -binary -offset " + std::to_string(pieces[i].address);
  }
  // Linear (32-bit) and segmented (20-bit) addressing, records of 16, 32 and 255 bytes.
  const std::vector<std::string> styles{"-address-length=4 -obs=16", "-address-length=4", "-address-length=4 -obs=255",
                                        "-address-length=3", "-address-length=3 -obs=255"};
  for (const std::string& style : styles) {
    const auto hex = dir.Path() / "srec.hex";
    ASSERT_TRUE(RunCommand("srec_cat" + inputs + " -o " + Quoted(hex) + " -intel " + style));
    ImageBuffer image;
    ASSERT_TRUE(LoadOurs(hex, image)) << style;
    EXPECT_EQ(image.UsedSize(), 0x4FFFFU + 0x201) << style;
    std::uint32_t marked = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto bytes = RandomBytes(pieces[i].count, static_cast<unsigned>(i) + 10);
      EXPECT_EQ(testing::Cells(image, pieces[i].address, pieces[i].count), bytes) << style << " piece " << i;
      marked += pieces[i].count;
    }
    EXPECT_EQ(testing::MarkedCount(image), marked) << style;
  }
}

TEST_F(SrecordTest, SegmentAddressesAgreeWithSrecCat) {
  // Segments whose base is not a multiple of 64 KiB: each data record lands at segment × 16 + its address field.
  const std::string text =
      ":020000020800F4\r\n"
      ":0400100001020304E2\r\n"
      ":020000020001FB\r\n"
      ":03000A00AABBCCC2\r\n"
      ":020000021234B6\r\n"
      ":02FF0000EEFF12\r\n"
      ":00000001FF\r\n";
  const auto hex = dir.WriteFile("segments.hex", text);
  const auto bin = dir.Path() / "segments.bin";
  ASSERT_TRUE(
      RunCommand("srec_cat -disable-sequence-warnings " + Quoted(hex) + " -intel -o " + Quoted(bin) + " -binary"));
  const std::string expected = testing::TempDir::ReadFile(bin);
  ImageBuffer image;
  ASSERT_TRUE(LoadOurs(hex, image)) << (prompter.messages.empty() ? "" : prompter.messages[0]);
  EXPECT_EQ(image.UsedSize(), expected.size());
  EXPECT_EQ(UsedBytes(image), std::vector<std::uint8_t>(expected.begin(), expected.end()));
  EXPECT_EQ(image.Data()[0x8010], 0x01);
  EXPECT_EQ(image.Data()[0x1A], 0xAA);
  EXPECT_EQ(image.Data()[0x12340 + 0xFF00], 0xEE);
}

}  // namespace
}  // namespace quillon
