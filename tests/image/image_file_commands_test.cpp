/*
 * Runs the open and save commands of the image window against real files in a temporary folder,
 * with recording fakes in place of the grid, prompter, console and progress display. The fixture
 * hands both commands the same `seams`, so a test can load the buffer, run a command and then read
 * what reached the log, the grid and the text fields. The fakes and the log gather entries across
 * calls within a test; loops therefore clear the messages or compare only the newest log text.
 * Expected log lines are exact strings, down to the padding of the percentage.
 */
#include "image/image_file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/intel_hex.h"
#include "image_test_support.h"
#include "platform/paths.h"
#include "support/fakes.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Cells = testing::RecordingGrid::Cells;

// Stands at the start of each expected log line; the fixed clock makes it the same text for lines
// written at different moments.
constexpr char kStamp[] = "2016-03-02 09:05:03:  ";
constexpr char kDigest010203[] = "5289df737df57326fcdd22597afb1fac";  // md5sum of the bytes 01 02 03

class ImageFileCommandsTest : public ::testing::Test {
 protected:
  // The path chooser answers at once with `path`, and the hook counts its calls so that tests can
  // tell whether a load got as far as refreshing.
  FileCommandResult Open(const std::filesystem::path& path) {
    return OpenImageFile(
        seams, [path] { return std::optional<std::filesystem::path>(path); }, [this] { ++refreshes; });
  }
  // Counts inside the chooser, so `dialogs` stays 0 when the command refuses before asking for a
  // path.
  FileCommandResult Save(const std::filesystem::path& path) {
    return SaveImageFile(seams, [this, path] {
      ++dialogs;
      return std::optional<std::filesystem::path>(path);
    });
  }
  // Fills the buffer from address 0 without going through a command, so the log, grid and fields
  // stay as they were.
  void Load(const Bytes& bytes) { buffer.Write(0, bytes.data(), static_cast<std::uint32_t>(bytes.size())); }
  std::string P(const std::filesystem::path& path) const { return Utf8FromPath(path); }

  testing::TempDir dir;
  ImageBuffer buffer;
  testing::FixedClock clock;
  OperationLog log{clock};
  testing::RecordingProgress progress;
  testing::ScriptedPrompter prompter;
  testing::RecordingConsole console;
  testing::RecordingGrid grid;
  PlainRangeFields fields;
  // Refers to the fixture's own objects: tests assign a new ImageBuffer to `buffer` and the
  // commands go on working with it.
  ImageCommandSeams seams{buffer, log, progress, prompter, console, grid, fields};
  int refreshes = 0;  // calls of the after-load hook
  int dialogs = 0;    // file dialogs shown by Save
};

TEST_F(ImageFileCommandsTest, OpeningABinaryFileLogsDigestsAndShowsTheImage) {
  const auto path = dir.WriteFile("a.bin", "\x01\x02\x03");
  // A leftover entry, there to show that a load resets the start field to "0000".
  fields.startText = "100";
  EXPECT_EQ(Open(path), FileCommandResult::Done);
  // Both digests are equal because a binary file is stored in the buffer byte for byte.
  EXPECT_EQ(log.Text(), std::string(kStamp) + "Open file: " + P(path) + " ... 100%\r\n" + kStamp + "md5(a.bin) = " +
                            kDigest010203 + "\r\n" + kStamp + "md5(buffer) = " + kDigest010203 + "\r\n");
  EXPECT_EQ(testing::UsedBytes(buffer), (Bytes{1, 2, 3}));
  EXPECT_EQ(testing::MarkedCount(buffer), 3U);
  EXPECT_EQ(grid.endEdits, std::vector<bool>{true});
  EXPECT_EQ(grid.refreshes, (std::vector<Cells>{{0, 3}}));
  EXPECT_EQ(fields.startText, "0000");
  EXPECT_EQ(fields.lengthText, "3");
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 100}));
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ImageFileCommandsTest, ShorterImageBlanksTheCellsOfTheLongerOne) {
  Load(Bytes(100, 0x77));
  buffer.Fill(0x3000, 0, 16);  // marked zeroes beyond the used size stay through the load
  // Fill raised the used size beyond 0x3000; this brings it back to 100 but leaves the marks above
  // it in place.
  ASSERT_TRUE(buffer.SetUsedSize(100));
  EXPECT_EQ(Open(dir.WriteFile("ten.bin", std::string(10, '\x05'))), FileCommandResult::Done);
  // The refresh covers the larger of the old and new used sizes, here 100 and not 10, or cells 10
  // to 99 would go on showing the old image.
  EXPECT_EQ(grid.refreshes, (std::vector<Cells>{{0, 100}}));
  EXPECT_EQ(buffer.UsedSize(), 10U);
  EXPECT_FALSE(buffer.IsMarked(10));
  EXPECT_EQ(buffer.Data()[50], 0);
  EXPECT_TRUE(buffer.IsMarked(0x3000));
}

TEST_F(ImageFileCommandsTest, LengthBoxFollowsTheHexCheckBox) {
  // With the box set, 0x12AB (4779) bytes must appear as "12AB", without a prefix; otherwise the
  // length is decimal.
  fields.lengthHex = true;
  EXPECT_EQ(Open(dir.WriteFile("a.bin", std::string(0x12AB, '\x01'))), FileCommandResult::Done);
  EXPECT_EQ(fields.lengthText, "12AB");
}

// An unknown extension is no failure when opening: the buffer keeps its bytes, its own digest is
// logged after the file's, and the after-load hook still runs.
TEST_F(ImageFileCommandsTest, OtherExtensionsOnlyGetTheirDigestLogged) {
  Load({1, 2, 3});
  const auto path = dir.WriteFile("notes.TXT", "hello");
  EXPECT_EQ(Open(path), FileCommandResult::Done);
  EXPECT_EQ(testing::UsedBytes(buffer), (Bytes{1, 2, 3}));
  EXPECT_EQ(log.Text(), std::string(kStamp) + "Open file: " + P(path) + " ... 100%\r\n" + kStamp +
                            "md5(notes.TXT) = 5d41402abc4b2a76b9719d911017c592\r\n" + kStamp +
                            "md5(buffer) = " + kDigest010203 + "\r\n");
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ImageFileCommandsTest, CancelledDialogChangesNothing) {
  // The image must not be empty here, since SaveImageFile would then return Failed before it
  // reached the chooser.
  Load({1, 2, 3});
  EXPECT_EQ(OpenImageFile(seams, [] { return std::optional<std::filesystem::path>(); }), FileCommandResult::Cancelled);
  EXPECT_EQ(SaveImageFile(seams, [] { return std::optional<std::filesystem::path>(); }), FileCommandResult::Cancelled);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(grid.endEdits, (std::vector<bool>{true, true}));  // the edit is committed before the dialog
  EXPECT_EQ(buffer.UsedSize(), 3U);
}

TEST_F(ImageFileCommandsTest, FilesThatCannotBeReadLeaveTheBufferUntouched) {
  struct Case {
    std::filesystem::path path;
    std::string message;
  };
  const auto missing = dir.Path() / "missing.bin";
  const auto big = dir.WriteFile("big.bin", "");
  // One byte over the limit, the smallest size that has to be refused.
  std::filesystem::resize_file(big, ImageBuffer::kMaxImageSize + 1ULL);  // sparse: costs no disk space
  const std::vector<Case> cases{
      {missing, "Cannot open the file " + P(missing) + "."},
      {dir.Path(), "Cannot open the file " + P(dir.Path()) + "."},
      {dir.WriteFile("empty.hex", ""), "File is empty!"},
      {dir.WriteFile("empty.bin", ""), "File is empty!"},
      {dir.WriteFile("empty.hexbin", ""), "File is empty!"},
      {big, "The file " + P(big) + " is larger than the 64 MiB image limit."},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh buffer with known bytes, while the log keeps growing; hence
    // `before`.
    buffer = ImageBuffer();
    Load({9, 8, 7});
    std::string before = log.Text();
    prompter.messages.clear();
    EXPECT_EQ(Open(c.path), FileCommandResult::Failed) << c.path;
    EXPECT_EQ(prompter.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(log.Text(), before + kStamp + "Open file: " + P(c.path) + " ...   0%  Error!\r\n");
    EXPECT_EQ(testing::UsedBytes(buffer), (Bytes{9, 8, 7})) << c.path;
    // Still the initial size, so the oversized file was refused before the buffer grew for it.
    EXPECT_EQ(buffer.Size(), ImageBuffer::kInitialSize);
  }
  EXPECT_TRUE(grid.refreshes.empty());
  EXPECT_EQ(refreshes, 0);
}

// The first two records are valid and the third has a wrong checksum. Each line is 19 bytes of 57,
// so the log stops at 19 * 100 / 57 = 33, the start of the last line that loaded.
TEST_F(ImageFileCommandsTest, FailedHexLoadEndsTheLineWithErrorAndEmptiesTheImage) {
  Load(Bytes(20000, 0x44));
  const auto path = dir.WriteFile("bad.hex", ":03000000010203F7\r\n:03000300040506EB\r\n:03000600010203F8\r\n");
  EXPECT_EQ(Open(path), FileCommandResult::Failed);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"CheckSum error: :03000600010203F8"});
  EXPECT_EQ(log.Text(), std::string(kStamp) + "Open file: " + P(path) + " ...  33%  Error!\r\n");
  EXPECT_EQ(buffer.UsedSize(), 0U);
  EXPECT_EQ(testing::MarkedCount(buffer), 0U);                  // the records before the failing line are gone as well
  EXPECT_EQ(grid.refreshes, (std::vector<Cells>{{0, 20000}}));  // the cleared image is not shown any more
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(fields.lengthText, "16384");
}

TEST_F(ImageFileCommandsTest, AFailedHexFileLeavesNoByteInTheGapsOfTheNextImage) {
  // The first record is valid and stores 11 22 33 44 at 0x10 to 0x13, inside the gap of the next
  // file; the second fails on its checksum.
  const auto bad = dir.WriteFile("bad.hex", ":040010001122334442\r\n:03002000010203F8\r\n");
  EXPECT_EQ(Open(bad), FileCommandResult::Failed);
  // The next file stores at 0 and at 0x20 only: the gap between must hold 0x00, not the failed file's bytes.
  const auto good = dir.WriteFile("good.hex", ":0100000055AA\r\n:01002000AA35\r\n:00000001FF\r\n");
  EXPECT_EQ(Open(good), FileCommandResult::Done);
  ASSERT_EQ(buffer.UsedSize(), 0x21U);
  Bytes expected(0x21, 0);
  expected[0] = 0x55;
  expected[0x20] = 0xAA;
  EXPECT_EQ(testing::UsedBytes(buffer), expected);
  EXPECT_EQ(testing::MarkedCount(buffer), 2U);
}

TEST_F(ImageFileCommandsTest, RefusedHexBinFileLeavesNoHalfImage) {
  Load({9, 8, 7});
  const auto path = dir.WriteFile("bad.hexbin", "0x01, 0x02\r\n0x03, 0xZZ\r\n");
  EXPECT_EQ(Open(path), FileCommandResult::Failed);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"HexBin line 2: \"0xZZ\" is not a hexadecimal number."});
  EXPECT_EQ(buffer.UsedSize(), 0U);
  EXPECT_EQ(testing::MarkedCount(buffer), 0U);
  // The last 10 characters are enough here; the percentage before them is left open.
  EXPECT_EQ(log.Text().substr(log.Text().size() - 10), "  Error!\r\n");
}

TEST_F(ImageFileCommandsTest, UpperCaseHexExtensionIsIntelHex) {
  EXPECT_EQ(Open(dir.WriteFile("A.HEX", ":03000000010203F7\n:00000001FF\n")), FileCommandResult::Done);
  EXPECT_EQ(testing::UsedBytes(buffer), (Bytes{1, 2, 3}));
}

TEST_F(ImageFileCommandsTest, RunningPercentageChangesOnlyWithTheWholePercent) {
  ImageBuffer image;
  image.Fill(0, 0x5A, 40000);  // 2500 records
  const auto path = dir.Path() / "big.hex";
  {
    // The inner scope closes the file, so its buffered data is on disk before Open reads it. An
    // empty progress callback is accepted.
    FilePtr file = OpenFile(path, "wb");
    ASSERT_TRUE(SaveIntelHex(file.get(), image, {}));
  }
  int changes = 0;
  log.SetListener([&changes](std::size_t, std::string_view) { ++changes; });
  EXPECT_EQ(Open(path), FileCommandResult::Done);
  EXPECT_EQ(log.Text().substr(0, log.Text().find("\r\n") + 2),
            std::string(kStamp) + "Open file: " + P(path) + " ... 100%\r\n");
  ASSERT_GE(progress.positions.size(), 3U);
  EXPECT_EQ(progress.positions.front(), 0);
  EXPECT_EQ(progress.positions.back(), 100);
  // Finds the first neighbours that do not rise; reaching the end means the positions are strictly
  // increasing, with no percent shown twice.
  EXPECT_TRUE(std::adjacent_find(progress.positions.begin(), progress.positions.end(),
                                 [](int a, int b) { return b <= a; }) == progress.positions.end());
  // The opening 0 and the closing 100 are set without a repaint of their own.
  EXPECT_EQ(progress.repaints + 2, static_cast<int>(progress.positions.size()));
  // Timestamp, open line, one change per percent shown, "100%", then two timestamped digest lines.
  EXPECT_EQ(changes, 2 + static_cast<int>(progress.positions.size()) - 2 + 1 + 4);

  changes = 0;
  progress.positions.clear();
  EXPECT_EQ(Save(dir.Path() / "again.hex"), FileCommandResult::Done);
  // One percent of 40000 bytes is 400 bytes, or 25 records of 16, so no percent is skipped.
  EXPECT_EQ(progress.positions.size(), 101U);  // 0, every whole percent from 1 to 99, 100
  // Stamp and save line, 99 running values and the final "100%"; unlike a load, a save logs no
  // digest lines.
  EXPECT_EQ(changes, 2 + 99 + 1);
  EXPECT_EQ(log.Text().substr(log.Text().rfind(kStamp)),
            std::string(kStamp) + "Save file: " + P(dir.Path() / "again.hex") + " ... 100%\r\n");
}

TEST_F(ImageFileCommandsTest, SaveRefusesAnEmptyImageBeforeTheDialog) {
  EXPECT_EQ(Save(dir.Path() / "x.bin"), FileCommandResult::Failed);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"No data to save."});
  EXPECT_EQ(dialogs, 0);
  // An empty log shows that the refusal comes before the "Save file" line is begun.
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ImageFileCommandsTest, SaveRefusesUnknownExtensionsWithoutWriting) {
  Load({1, 2, 3});
  // Covers no extension, an unknown one, and a known one that is not last: only the final ".bak"
  // counts in "image.hex.bak".
  for (const char* name : {"image", "image.txt", "image.hex.bak"}) {
    prompter.messages.clear();
    const auto path = dir.Path() / name;
    EXPECT_EQ(Save(path), FileCommandResult::Failed);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Only Hex/Bin/HexBin file suported."});
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // The log holds a line for each of the three names; rfind picks the last.
  EXPECT_EQ(log.Text().substr(log.Text().rfind(kStamp)),
            std::string(kStamp) + "Save file: " + P(dir.Path() / "image.hex.bak") + " ...   0%  Error!\r\n");
}

TEST_F(ImageFileCommandsTest, SaveWritesHexBinAndBinary) {
  // 17 bytes are one more than a HexBin line holds, so the output shows both the comma before a
  // line break and the missing comma after the last value.
  Bytes bytes(17);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  Load(bytes);
  EXPECT_EQ(Save(dir.Path() / "out.hexbin"), FileCommandResult::Done);
  EXPECT_EQ(testing::TempDir::ReadFile(dir.Path() / "out.hexbin"),
            "0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,\r\n"
            "0x10\r\n");
  EXPECT_EQ(Save(dir.Path() / "out.BIN"), FileCommandResult::Done);
  const std::string binary = testing::TempDir::ReadFile(dir.Path() / "out.BIN");
  EXPECT_EQ(Bytes(binary.begin(), binary.end()), bytes);
  EXPECT_EQ(log.Text(), std::string(kStamp) + "Save file: " + P(dir.Path() / "out.hexbin") + " ... 100%\r\n" + kStamp +
                            "Save file: " + P(dir.Path() / "out.BIN") + " ... 100%\r\n");
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 100, 0, 100}));
}

TEST_F(ImageFileCommandsTest, SaveFailuresAreReported) {
  Load({1, 2, 3});
  // The new content is first written to a file beside the target, so a missing folder already
  // fails at that step and the system's reason ends up in the message.
  const auto missingFolder = dir.Path() / "no" / "such.hex";
  EXPECT_EQ(Save(missingFolder), FileCommandResult::Failed);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"Cannot create the file " + P(missingFolder) +
                                                        " (cannot create a file beside it: No such file or "
                                                        "directory)."});
}

// A save that fails part-way (here at the file size limit, as on a full disk) leaves the file it was to replace
// exactly as it was, and no temporary file beside it.
TEST_F(ImageFileCommandsTest, FailedSaveLeavesTheOldFileIntact) {
  for (const char* name : {"out.hex", "out.bin", "out.hexbin"}) {
    SCOPED_TRACE(name);
    // A folder for each format, so that the entry count at the end sees that format's files alone.
    testing::TempDir folder;
    const auto path = folder.Path() / name;
    buffer = ImageBuffer();
    Load({1, 2, 3});
    // This small save provides the old file that the failed one must not harm.
    ASSERT_EQ(Save(path), FileCommandResult::Done);
    const std::string old = testing::TempDir::ReadFile(path);

    buffer = ImageBuffer();
    Load(testing::RandomBytes(256 * 1024, 7));
    prompter.messages.clear();
    {
      // The image is 256 KiB and the limit 64 KiB, so the write fails part-way in each format. The
      // limit object lives only for this block.
      const testing::FileSizeLimit fullDisk(64 * 1024);
      EXPECT_EQ(Save(path), FileCommandResult::Failed);
    }
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Cannot write the file " + P(path) +
                                                          " (write: File too large); the file was left as it was."});
    EXPECT_EQ(log.Text().substr(log.Text().size() - 10), "  Error!\r\n");
    EXPECT_EQ(testing::TempDir::ReadFile(path), old);
    // One entry is the target itself; a second would be a temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
  }
}

TEST_F(ImageFileCommandsTest, EveryFormatRoundTrips) {
  // More than 64 KiB, so the HEX files need an extended address record as well.
  const auto bytes = testing::RandomBytes(70000, 5);
  for (const char* name : {"round.hex", "round.HEX", "round.bin", "round.hexbin"}) {
    buffer = ImageBuffer();
    Load(bytes);
    buffer.ClearRange(100, 50);  // a gap of unmarked zeroes
    // Taken after the gap is cleared, so cells 100 to 149 are expected as zeroes. Only bytes are
    // compared, not marks.
    const Bytes expected = testing::UsedBytes(buffer);
    ASSERT_EQ(Save(dir.Path() / name), FileCommandResult::Done) << name;
    // Without a fresh buffer, the bytes still in memory could hide a load that stored nothing.
    buffer = ImageBuffer();
    ASSERT_EQ(Open(dir.Path() / name), FileCommandResult::Done) << name;
    EXPECT_EQ(testing::UsedBytes(buffer), expected) << name;
    EXPECT_EQ(fields.lengthText, "70000");
  }
  EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace quillon
