/*
 * Compares the hex digests of an MD5 hasher with published vectors, with the output of md5sum and,
 * once those anchor HashBuffer, with what HashBuffer gives for the same bytes. The Hash helper
 * supplies that last kind of expectation, so the text, file and range tests rest on the buffer
 * tests. Input files are made in a TempDir from a computed pattern. Progress tests pass in a
 * recording text target and a ticking clock, which makes the shown texts and elapsed seconds
 * exact. A stream that ends early or cannot be positioned must give an empty result instead of a
 * digest.
 */
#include "hash/md5_hasher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/hash_fakes.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::RecordingTextTarget;
using testing::TempDir;
using testing::TickingSecondsClock;

// Bytes that repeat only every 251 positions, so that a block read twice or skipped changes the digest.
std::string PatternBytes(std::size_t length) {
  std::string bytes(length, '\0');
  // With i * 7 alone the bytes would repeat every 256 positions, in step with the 64-byte MD5
  // blocks. The i / 251 term breaks that: byte 0 is 0, while byte 256 is (1792 + 1) % 256 = 1.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

// Takes a fresh hasher per call, so no earlier digest can influence an expected value. The length
// comes from the string_view, so zero bytes count, provided the caller built the string with an
// explicit length.
std::string Hash(std::string_view bytes) { return Md5Hasher().HashBuffer(bytes.data(), bytes.size()); }

struct KnownDigest {
  const char* message;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const KnownDigest kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "9098b617171e5464c43a69093fed6963"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5HasherTest, MatchesTheRfc1321TestSuiteForBuffersTextsAndFiles) {
  TempDir dir;
  Md5Hasher hasher;  // one object for every digest: nothing may carry over from one call to the next
  for (const auto& known : kRfc1321Suite) {
    const std::string message = known.message;
    EXPECT_EQ(hasher.HashBuffer(message.data(), message.size()), known.digest) << message;
    EXPECT_EQ(hasher.HashText(message, TextEncoding::Ansi), known.digest) << message;
    std::ifstream file(dir.WriteFile("m.bin", message), std::ios::binary);
    EXPECT_EQ(hasher.HashFile(file), known.digest) << message;
  }
}

// With length 0 the pointer must not matter: the result is the digest of the empty message, the
// first entry of the RFC suite.
TEST(Md5HasherTest, AcceptsANullBufferOfLengthZero) {
  EXPECT_EQ(Md5Hasher().HashBuffer(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

// Lengths around the padding boundaries (56: the length no longer fits, 64: a whole block) and across the read chunk.
TEST(Md5HasherTest, AgreesWithCoreutilsMd5sumAcrossPaddingAndChunkBoundaries) {
  TempDir dir;
  // Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 just fills a block, while
  // 56 needs a second one. 119 and 120 repeat this one block later. The lengths are distinct
  // because they also name the files.
  const std::vector<std::size_t> lengths{1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 20480, 81919, 81920, 81921, 300001};
  std::string command = "md5sum";
  for (std::size_t length : lengths) {
    dir.WriteFile("len" + std::to_string(length), PatternBytes(length));
    command += " '" + (dir.Path() / ("len" + std::to_string(length))).string() + "'";
  }
  // The error output is dropped, so that a missing tool leads to a skipped test without noise.
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) GTEST_SKIP() << "md5sum cannot be started";
  std::string output;
  char chunk[512];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  // A shell that cannot find md5sum exits with a nonzero status, so the absence of the tool skips
  // the test instead of failing it.
  if (pclose(pipe) != 0 || output.empty()) GTEST_SKIP() << "md5sum is not available";

  std::istringstream lines(output);
  Md5Hasher hasher;
  // md5sum prints one line per file in argument order, so walking the same vector again pairs each
  // line with its length.
  for (std::size_t length : lengths) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const std::string bytes = PatternBytes(length);
    // The first 32 characters of an output line are the hex digest; the file name follows.
    EXPECT_EQ(hasher.HashBuffer(bytes.data(), bytes.size()), line.substr(0, 32)) << length;
    std::ifstream file(dir.Path() / ("len" + std::to_string(length)), std::ios::binary);
    EXPECT_EQ(hasher.HashFile(file), line.substr(0, 32)) << length;
  }
}

// The expected byte strings are spelled out by hand, so the conversion is checked apart from the
// digest. For the surrogate pair, U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D
// and its lower ten 0xDE00, each stored low byte first as 3D D8 00 DE.
TEST(Md5HasherTest, UnicodeDigestsUtf16LittleEndianAndAnsiTheCodePageBytes) {
  Md5Hasher hasher(CodePage("GBK"));
  // The explicit length 2 is needed: built from the literal alone, the string would stop at the
  // zero byte and hold just "A".
  EXPECT_EQ(hasher.HashText("A", TextEncoding::Unicode), Hash(std::string("A\0", 2)));
  EXPECT_EQ(hasher.HashText("A", TextEncoding::Ansi), Hash("A"));
  EXPECT_EQ(hasher.HashText("abc", TextEncoding::Unicode), "ce1473cf80c6b3fda8e3dfc006adc315");
  EXPECT_EQ(hasher.HashText("abc", TextEncoding::Ansi), "9098b617171e5464c43a69093fed6963");
  // Two bytes per character in the double-byte code page.
  EXPECT_EQ(hasher.HashText("滚码", TextEncoding::Ansi), Hash("\xB9\xF6\xC2\xEB"));
  // The characters are U+6EDA and U+7801, so with the low byte first they become DA 6E 01 78.
  EXPECT_EQ(hasher.HashText("滚码", TextEncoding::Unicode), Hash("\xDA\x6E\x01\x78"));
  // A character beyond U+FFFF becomes a surrogate pair.
  EXPECT_EQ(hasher.HashText("\xF0\x9F\x98\x80", TextEncoding::Unicode), Hash(std::string("\x3D\xD8\x00\xDE", 4)));
  EXPECT_EQ(hasher.HashText("", TextEncoding::Unicode), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5HasherTest, AnsiTurnsCharactersTheCodePageCannotHoldIntoQuestionMarks) {
  Md5Hasher latin1(CodePage("ISO-8859-1"));
  // The middle character takes three bytes in UTF-8 but yields a single question mark: replacement
  // goes by character, not by byte. The é exists in this code page and becomes the one byte E9.
  EXPECT_EQ(latin1.HashText("a滚é", TextEncoding::Ansi), Hash("a?\xE9"));
  // Bytes that are not UTF-8 at all still give a digest.
  EXPECT_EQ(latin1.HashText("x\xFFy", TextEncoding::Ansi), Hash("x?y"));
}

TEST(Md5HasherTest, HashFileDigestsTheWholeFileWhereverItIsPositioned) {
  TempDir dir;
  const std::string bytes = PatternBytes(300001);  // several read chunks and a partial last block
  std::ifstream file(dir.WriteFile("big.bin", bytes), std::ios::binary);
  // A digest taken from here on would miss the first 12345 bytes, so a match shows that HashFile
  // goes back to the start by itself.
  file.seekg(12345);
  Md5Hasher hasher;
  EXPECT_EQ(hasher.HashFile(file), Hash(bytes));
  // tellg gives -1 on a failed stream, so this also shows that reading up to the end left the
  // stream usable for the caller.
  EXPECT_EQ(file.tellg(), std::streampos(300001));
  // Again from the end of the file, where the last read left it.
  EXPECT_EQ(hasher.HashFile(file), Hash(bytes));
}

TEST(Md5HasherTest, HashFileRangeDigestsWhatIsLeftAndStopsAfterIt) {
  TempDir dir;
  const std::string bytes = PatternBytes(1100);
  std::ifstream file(dir.WriteFile("r.bin", bytes), std::ios::binary);
  Md5Hasher hasher;

  // 256 bytes are asked for but 1100 - 1000 = 100 are left. A short range is digested as it is and
  // does not count as a failure.
  file.seekg(1000);
  EXPECT_EQ(hasher.HashFileRange(file, 256), Hash(bytes.substr(1000)));
  EXPECT_EQ(file.tellg(), std::streampos(1100));

  // Bytes 3 to 258 are digested and the position ends at 3 + 256 = 259, so a caller can take the
  // next range without seeking.
  file.seekg(3);
  EXPECT_EQ(hasher.HashFileRange(file, 256), Hash(bytes.substr(3, 256)));
  EXPECT_EQ(file.tellg(), std::streampos(259));

  EXPECT_EQ(hasher.HashFileRange(file, 0), Hash(""));
  EXPECT_EQ(file.tellg(), std::streampos(259));

  // At the end of the file the result is the digest of nothing, not an empty optional.
  file.seekg(0, std::ios::end);
  EXPECT_EQ(hasher.HashFileRange(file, 256), Hash(""));
}

TEST(Md5HasherTest, HashFileRangeReadsRangesLargerThanOneChunk) {
  TempDir dir;
  const std::string bytes = PatternBytes(300000);
  std::ifstream file(dir.WriteFile("r.bin", bytes), std::ios::binary);
  // The odd start keeps the range from lining up with blocks of the file; it ends at 5 + 200000 =
  // 200005.
  file.seekg(5);
  EXPECT_EQ(Md5Hasher().HashFileRange(file, 200000), Hash(bytes.substr(5, 200000)));
  EXPECT_EQ(file.tellg(), std::streampos(200005));
}

// A stream that claims more bytes than it delivers: a file that shrank while it was hashed.
class ShrinkingStreambuf final : public std::streambuf {
 public:
  ShrinkingStreambuf(std::string bytes, std::streamoff claimedLength)
      : bytes_(std::move(bytes)), claimed_(claimedLength) {}

 protected:
  // Offsets from the end are counted from the claimed length, so a caller that measures the stream
  // by seeking gets more bytes than underflow can deliver. Clearing the get area makes the next
  // read call underflow at the new position instead of using up old bytes.
  pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode) override {
    const off_type base = dir == std::ios::beg ? 0 : dir == std::ios::end ? claimed_ : position_;
    position_ = base + offset;
    setg(nullptr, nullptr, nullptr);
    return position_;
  }
  pos_type seekpos(pos_type position, std::ios::openmode mode) override {
    return seekoff(off_type(position), std::ios::beg, mode);
  }
  // Hands out everything from the position to the real end as one get area. Once the real bytes
  // are used up it reports the end, even if the claimed length lies further on.
  int_type underflow() override {
    if (position_ >= static_cast<off_type>(bytes_.size())) return traits_type::eof();
    char* at = bytes_.data() + position_;
    setg(at, at, bytes_.data() + bytes_.size());
    position_ = static_cast<off_type>(bytes_.size());
    // to_int_type keeps a byte of value 0xFF apart from the end-of-file value.
    return traits_type::to_int_type(*at);
  }

 private:
  std::string bytes_;
  off_type claimed_;
  off_type position_ = 0;
};

TEST(Md5HasherTest, AFileThatEndsEarlyGivesNoDigestAndNoFinalProgressText) {
  // 90000 bytes are claimed and 50000 delivered, so the digest fails after progress has already
  // been shown.
  ShrinkingStreambuf buffer(PatternBytes(50000), 90000);
  std::istream file(&buffer);
  RecordingTextTarget progress;
  TickingSecondsClock clock(0, 1);
  EXPECT_FALSE(Md5Hasher().HashFile(file, progress, clock).has_value());
  ASSERT_FALSE(progress.texts.empty());
  EXPECT_EQ(progress.texts.front(), "0%");
  // Searching backwards from position 0 can match only at the start of the text, which makes this
  // a prefix test.
  for (const auto& text : progress.texts) EXPECT_EQ(text.rfind("100%", 0), std::string::npos) << text;
}

// The default streambuf also reads as empty, so without a check on positioning the result would be
// the valid-looking digest of zero bytes.
TEST(Md5HasherTest, AStreamThatCannotBePositionedGivesNoDigest) {
  struct Unseekable final : std::streambuf {};  // the default seek functions fail
  Unseekable unseekable;
  std::istream file(&unseekable);
  EXPECT_FALSE(Md5Hasher().HashFile(file).has_value());
  EXPECT_FALSE(Md5Hasher().HashFileRange(file, 256).has_value());
}

// The texts are the full expected sequence, elapsed seconds included, so an extra or missing
// update fails the case.
struct ProgressCase {
  std::size_t fileLength;
  std::vector<std::string> texts;
};

// The clock reads 100 at the start and one second more at every later reading.
class HashFileProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(HashFileProgressTest, ShowsGrownPercentagesEvery20480BytesThenTheFullText) {
  TempDir dir;
  const std::string bytes = PatternBytes(GetParam().fileLength);
  std::ifstream file(dir.WriteFile("p.bin", bytes), std::ios::binary);
  RecordingTextTarget progress;
  // Starting at 100 shows that the texts carry elapsed time: the second reading, 101, must appear
  // as 1s.
  TickingSecondsClock clock(100, 1);
  EXPECT_EQ(Md5Hasher().HashFile(file, progress, clock), Hash(bytes));
  EXPECT_EQ(progress.texts, GetParam().texts);
  EXPECT_EQ(progress.shows, static_cast<int>(progress.texts.size()));  // every text painted at once
}

// Percentages are rounded down: at 20480 of 22528 bytes, 90.9 becomes 90. Where a checkpoint falls
// on the end of the file, as for 20480 and 204800, just the full text appears. Length 0 has no
// checkpoint and goes straight from 0% to 100%.
INSTANTIATE_TEST_SUITE_P(Lengths, HashFileProgressTest,
                         ::testing::Values(ProgressCase{0, {"0%", "100%, 1s"}}, ProgressCase{2048, {"0%", "100%, 1s"}},
                                           ProgressCase{20480,
                                                        {"0%", "100%, 1s"}},  // the tenth 2 KiB read is the last one
                                           ProgressCase{22528, {"0%", "90%, 1s", "100%, 2s"}},
                                           ProgressCase{204800,
                                                        {"0%", "10%, 1s", "20%, 2s", "30%, 3s", "40%, 4s", "50%, 5s",
                                                         "60%, 6s", "70%, 7s", "80%, 8s", "90%, 9s", "100%, 10s"}}));

TEST(Md5HasherTest, PercentagesOfALargeFileGrowStrictlyAndComeFromCheckpoints) {
  TempDir dir;
  const std::size_t length = 1000000;
  std::ifstream file(dir.WriteFile("p.bin", PatternBytes(length)), std::ios::binary);
  RecordingTextTarget progress;
  // A clock that stands still fixes the seconds at 0, so the loop below has to parse only the
  // percentage.
  TickingSecondsClock clock(0, 0);
  ASSERT_TRUE(Md5Hasher().HashFile(file, progress, clock).has_value());
  // At least one text must lie between the first and the last, or the loop would check nothing.
  ASSERT_GE(progress.texts.size(), 3U);
  EXPECT_EQ(progress.texts.front(), "0%");
  EXPECT_EQ(progress.texts.back(), "100%, 0s");
  int last = 0;
  for (std::size_t i = 1; i + 1 < progress.texts.size(); ++i) {
    int percent = 0;
    ASSERT_EQ(std::sscanf(progress.texts[i].c_str(), "%d%%, 0s", &percent), 1) << progress.texts[i];
    EXPECT_GT(percent, last);
    bool fromCheckpoint = false;
    // Tries each checkpoint in turn; the first gives 20480 * 100 / 1000000 = 2. One checkpoint
    // adds a little over two points, so strict growth is possible throughout.
    for (std::size_t position = 20480; position < length; position += 20480) {
      fromCheckpoint = fromCheckpoint || static_cast<int>(position * 100 / length) == percent;
    }
    EXPECT_TRUE(fromCheckpoint) << percent;
    last = percent;
  }
  EXPECT_EQ(last, 98);  // the last checkpoint before the end: 983040 bytes
}

TEST(DigestTextTest, WritesLowercaseAndComparesApartFromCase) {
  Md5Digest digest{};
  // Multiples of 17 have two equal hex digits, from 0x00 to 15 * 17 = 0xFF. The first byte shows
  // that leading zeros are kept.
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(DigestText(digest), "00112233445566778899aabbccddeeff");
  EXPECT_TRUE(SameDigestText("900150983CD24FB0D6963F7D28E17F72", "9098b617171e5464c43a69093fed6963"));
  // Only letter case is forgiven: a trailing blank, an empty text or one different digit makes the
  // texts unequal.
  EXPECT_FALSE(SameDigestText("9098b617171e5464c43a69093fed6963 ", "9098b617171e5464c43a69093fed6963"));
  EXPECT_FALSE(SameDigestText("", "9098b617171e5464c43a69093fed6963"));
  EXPECT_FALSE(SameDigestText("900150983cd24fb0d6963f7d28e17f73", "9098b617171e5464c43a69093fed6963"));
}

}  // namespace
}  // namespace quillon
