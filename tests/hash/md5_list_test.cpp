/*
 * Runs the block and line list functions against real files and checks four results: the returned
 * count, the list file, the status texts and the prompter messages. A list holds one MD5 line per
 * 256-byte block or per text line; Generate writes it and Verify compares it with the data. The
 * fixture owns the paths and the fakes and passes the fakes on through seams. Tests write the data
 * file first, run, and call ResetOutputs before a further run whose texts they check exactly. A
 * return of 0 can mean failure or empty data, so the texts and messages tell the two apart.
 */
#include "hash/md5_list.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/hash_fakes.h"
#include "hash/md5_hasher.h"
#include "platform/text_format.h"
#include "support/fakes.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::RecordingTextTarget;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::TickingSecondsClock;

std::string Md5(std::string_view bytes) { return Md5Hasher().HashBuffer(bytes.data(), bytes.size()); }

// Each 256-byte block is the one before it with 1 added to every byte, modulo 256: byte 0 is 0 and
// byte 256 is (3328 + 1) % 256 = 1. Neighbouring blocks therefore have different digests, and a
// skipped or swapped block shows up in the list. Block 256 equals block 0 again.
std::string PatternBytes(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 13 + i / 256) % 256);
  return bytes;
}

// The list as this system writes it: each unit's digest and CR LF.
std::string ListOf(const std::vector<std::string>& units) {
  std::string list;
  // A line takes 32 digits plus CR LF, 34 bytes; the tests use this to compute list sizes and
  // offsets.
  for (const auto& unit : units) list += Md5(unit) + "\r\n";
  return list;
}

// substr cuts the last block short: 1000 bytes give blocks of 256, 256, 256 and 232. An empty
// string gives no blocks at all.
std::vector<std::string> BlocksOf(const std::string& bytes) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at < bytes.size(); at += 256) blocks.push_back(bytes.substr(at, 256));
  return blocks;
}

std::string Upper(std::string text) {
  // The parameter is unsigned char because toupper is undefined for negative values other than
  // EOF. Digits, CR and LF pass through unchanged.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The clock reads 0 at the start of a run and one second more at each later reading.
class ListRunTest : public ::testing::Test {
 protected:
  // Reads data and list at the time of the call, so a test may point either path elsewhere before
  // running.
  std::uint32_t Blocks(ListMode mode) { return RunBlockList(data, list, mode, seams); }
  std::uint32_t Lines(ListMode mode) { return RunLineList(data, list, mode, seams); }
  // Clears what the fakes recorded and sets the clock back to 0, so that the next run's seconds
  // start afresh. Files on disk stay, which lets a Verify run follow a Generate run. The clock is
  // assigned in place because seams was built from this very object.
  void ResetOutputs() {
    status.texts.clear();
    prompter.messages.clear();
    clock = TickingSecondsClock(0, 1);
  }

  // Declaration order matters here: data and list are built from dir, and seams from status,
  // prompter and clock, so those have to be initialized first.
  TempDir dir;
  std::filesystem::path data = dir.Path() / "firmware.bin";
  // The Hash folder does not exist at the start; it comes from a Generate run or from a test that
  // writes a list itself.
  std::filesystem::path list = dir.Path() / "Hash" / "firmware.md5";
  RecordingTextTarget status;
  ScriptedPrompter prompter;
  TickingSecondsClock clock{0, 1};
  ListRunSeams seams{status, prompter, clock, CodePage("GBK")};
};

TEST_F(ListRunTest, BlockListHasOneLinePer256BytesAndVerifiesAgainstTheData) {
  // The sizes sit around the block edges and give 1, 1, 1, 2, 2 and 4 blocks.
  for (std::size_t size : {1U, 255U, 256U, 257U, 512U, 1000U}) {
    ResetOutputs();
    const std::string bytes = PatternBytes(size);
    dir.WriteFile("firmware.bin", bytes);
    const auto blocks = BlocksOf(bytes);

    EXPECT_EQ(Blocks(ListMode::Generate), blocks.size()) << size;
    EXPECT_EQ(TempDir::ReadFile(list), ListOf(blocks)) << size;  // 34 bytes a block, lowercase, CR LF
    EXPECT_EQ(status.texts, std::vector<std::string>{"100%, 1s"});

    ResetOutputs();
    EXPECT_EQ(Blocks(ListMode::Verify), blocks.size()) << size;
    EXPECT_EQ(status.texts, std::vector<std::string>{"√, 1s"});
    EXPECT_TRUE(prompter.messages.empty());
  }
  // The list left by the last round, for 1000 bytes, has 4 lines and so 136 bytes.
  EXPECT_EQ(std::filesystem::file_size(list), 4U * 34);
}

TEST_F(ListRunTest, BlockListAcceptsUppercaseDigestsAndLfLineEnds) {
  const std::string bytes = PatternBytes(700);
  dir.WriteFile("firmware.bin", bytes);
  std::string lfList = ListOf(BlocksOf(bytes));
  std::erase(lfList, '\r');
  // Three forms of one list: uppercase digits, LF alone as the line end, and LF with the final
  // line end missing. The 700 bytes make blocks of 256, 256 and 188, hence the count of 3.
  for (const std::string& listText : {Upper(ListOf(BlocksOf(bytes))), lfList, lfList.substr(0, lfList.size() - 1)}) {
    dir.WriteFile("Hash/firmware.md5", listText);
    EXPECT_EQ(Blocks(ListMode::Verify), 3U);
  }
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ListRunTest, BlockListNamesTheChangedBlock) {
  std::string bytes = PatternBytes(1000);
  dir.WriteFile("firmware.bin", bytes);
  ASSERT_EQ(Blocks(ListMode::Generate), 4U);
  // Byte 600 lies in the third block, since 600 / 256 = 2 counting from zero; that block starts at
  // 512. The list still holds the digests of the old data.
  bytes[600] = static_cast<char>(bytes[600] ^ 1);
  dir.WriteFile("firmware.bin", bytes);
  ResetOutputs();

  EXPECT_EQ(Blocks(ListMode::Verify), 0U);
  ASSERT_EQ(prompter.messages.size(), 1U);
  // The reference quoted is the stored digest of the unchanged block. The third line starts at 2 *
  // 34 = 68, and 32 characters leave out its CR LF.
  EXPECT_EQ(prompter.messages[0], "Hash verification fails: \n\n " + data.string() +
                                      "\n\n line \t= 3\n data_pos \t= 512\n"
                                      " md5_computed \t= " +
                                      Md5(bytes.substr(512, 256)) + "\n md5_reference \t= " +
                                      ListOf(BlocksOf(PatternBytes(1000))).substr(68, 32) + "\n");
  // Not the last block, yet the outcome is shown: an earlier "√" must not stay beside a file that failed.
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 1s"});
}

TEST_F(ListRunTest, BlockListWithALineTooFewNamesTheLastBlockWithAnEmptyReference) {
  const std::string bytes = PatternBytes(1000);
  dir.WriteFile("firmware.bin", bytes);
  const auto blocks = BlocksOf(bytes);
  // The list covers three of the four blocks. The fourth, from 768 on, meets the end of the list,
  // which counts as a mismatch with an empty reference and not as a separate kind of error.
  dir.WriteFile("Hash/firmware.md5", ListOf({blocks[0], blocks[1], blocks[2]}));

  EXPECT_EQ(Blocks(ListMode::Verify), 0U);
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_EQ(prompter.messages[0], "Hash verification fails: \n\n " + data.string() +
                                      "\n\n line \t= 4\n data_pos \t= 768\n"
                                      " md5_computed \t= " +
                                      Md5(blocks[3]) + "\n md5_reference \t= \n");
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 1s"});
}

TEST_F(ListRunTest, SurplusListContentFailsAfterEveryUnitMatched) {
  const std::string bytes = PatternBytes(300);
  dir.WriteFile("firmware.bin", bytes);
  // Both blocks match, but one blank line remains after their digests. Even a line without a
  // digest counts as surplus, and the number in the message is that of the units in the data.
  dir.WriteFile("Hash/firmware.md5", ListOf(BlocksOf(bytes)) + "\r\n");
  EXPECT_EQ(Blocks(ListMode::Verify), 0U);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"Hash verification fails: There are more MD5s than required "
                                                        "(2) in MD5 file: \r\n\r\n" +
                                                        list.string()});
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 1s"});

  ResetOutputs();
  dir.WriteFile("firmware.txt", "one\r\ntwo\r\n");
  dir.WriteFile("Hash/firmware.md5", ListOf({"one", "two", "three"}));
  // Called directly because the data file has another name here. The line variant words its
  // message without the leading "Hash".
  EXPECT_EQ(RunLineList(dir.Path() / "firmware.txt", list, ListMode::Verify, seams), 0U);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"Verification fails: There are more MD5s than required (2) "
                                                        "in MD5 file: \r\n\r\n" +
                                                        list.string()});
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 1s"});
}

TEST_F(ListRunTest, ALineWithATrailingBlankDoesNotMatch) {
  const std::string bytes = PatternBytes(10);
  dir.WriteFile("firmware.bin", bytes);
  dir.WriteFile("Hash/firmware.md5", Md5(bytes) + " \r\n");
  EXPECT_EQ(Blocks(ListMode::Verify), 0U);
  ASSERT_EQ(prompter.messages.size(), 1U);
  // The blank shows up in the quoted reference too: list lines lose their line end but are not
  // trimmed.
  EXPECT_NE(prompter.messages[0].find("md5_reference \t= " + Md5(bytes) + " \n"), std::string::npos);
}

// Zero is the correct count for empty data, so the return value alone cannot tell success from
// failure. The status text does: a percentage or a check mark for success, an X for failure.
TEST_F(ListRunTest, BlockListOverAnEmptyFileSucceedsInNothingAndReturnsZero) {
  dir.WriteFile("firmware.bin", "");
  dir.WriteFile("Hash/firmware.md5", "old content\r\n");
  EXPECT_EQ(Blocks(ListMode::Generate), 0U);
  // The old content has to go: a list for no blocks is an empty file, not an untouched one.
  EXPECT_EQ(TempDir::ReadFile(list), "");
  EXPECT_EQ(status.texts, std::vector<std::string>{"100%, 1s"});

  ResetOutputs();
  EXPECT_EQ(Blocks(ListMode::Verify), 0U);
  EXPECT_EQ(status.texts, std::vector<std::string>{"√, 1s"});
  EXPECT_TRUE(prompter.messages.empty());

  ResetOutputs();
  // With no blocks at all, a single list line is already surplus, and the message says that 0 were
  // required.
  dir.WriteFile("Hash/firmware.md5", ListOf({"x"}));
  EXPECT_EQ(Blocks(ListMode::Verify), 0U);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"Hash verification fails: There are more MD5s than required "
                                                        "(0) in MD5 file: \r\n\r\n" +
                                                        list.string()});
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 1s"});
}

// Says which function runs, in which mode, and whether the data file exists. If it does, the list
// is the missing file; if not, the data file is the one reported.
struct MissingFileCase {
  const char* name;
  bool blockList;
  ListMode mode;
  bool dataExists;
  const char* messagePrefix;  // followed by the path of the missing file
};

class MissingFileTest : public ListRunTest, public ::testing::WithParamInterface<MissingFileCase> {};

TEST_P(MissingFileTest, ReportsTheMissingFileAndLeavesAnExistingListAlone) {
  const MissingFileCase& c = GetParam();
  if (c.dataExists) dir.WriteFile("firmware.bin", "data");
  // An old list is placed only for Generate, to show that a run without data does not empty it. In
  // the BlockDataVerify case neither file exists, and the message must name the data file.
  if (c.mode == ListMode::Generate) dir.WriteFile("Hash/firmware.md5", "kept\r\n");
  EXPECT_EQ(c.blockList ? Blocks(c.mode) : Lines(c.mode), 0U);
  EXPECT_EQ(prompter.messages, std::vector<std::string>{c.messagePrefix + (c.dataExists ? list : data).string()});
  // The run ends before the clock has moved on, so the text shows 0s where a completed run shows
  // 1s.
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 0s"});
  if (c.mode == ListMode::Generate) {
    EXPECT_EQ(TempDir::ReadFile(list), "kept\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingFileTest,
    ::testing::Values(MissingFileCase{"BlockDataGenerate", true, ListMode::Generate, false, "File not found: \r\n\r\n"},
                      MissingFileCase{"BlockDataVerify", true, ListMode::Verify, false, "File not found: \r\n\r\n"},
                      MissingFileCase{"LineDataGenerate", false, ListMode::Generate, false, "File not found: \r\n\r\n"},
                      MissingFileCase{"BlockList", true, ListMode::Verify, true,
                                      "Hash verification fails: MD5 file not found: \r\n\r\n"},
                      MissingFileCase{"LineList", false, ListMode::Verify, true,
                                      "Verification fails: MD5 file not found: \r\n\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ListRunTest, GenerateCreatesTheListFolderWithItsParents) {
  dir.WriteFile("firmware.bin", "data");
  // None of the three folders exists beforehand, so a single-level directory creation would not be
  // enough.
  list = dir.Path() / "CP" / "Hash" / "sub" / "firmware.md5";
  EXPECT_EQ(Blocks(ListMode::Generate), 1U);
  EXPECT_EQ(TempDir::ReadFile(list), ListOf({"data"}));
}

TEST_F(ListRunTest, AListThatCannotBeCreatedIsReported) {
  dir.WriteFile("firmware.bin", "data");
  // A regular file takes the place of the parent folder, so neither the folder nor the list in it
  // can be created. Both list kinds must report this with the same words.
  dir.WriteFile("blocker", "a file where the list's folder should be");
  list = dir.Path() / "blocker" / "firmware.md5";
  for (bool blockList : {true, false}) {
    ResetOutputs();
    EXPECT_EQ(blockList ? Blocks(ListMode::Generate) : Lines(ListMode::Generate), 0U);
    EXPECT_EQ(prompter.messages,
              std::vector<std::string>{"Hash generation fails: MD5 file cannot be created: \r\n\r\n" + list.string()});
    EXPECT_EQ(status.texts, std::vector<std::string>{"X, 0s"});
  }
}

TEST_F(ListRunTest, GenerateRefusesToOverwriteTheDataFileWithItsOwnList) {
  dir.WriteFile("firmware.bin", "precious");
  // The added "." makes the two paths differ as text while naming the same file, so comparing the
  // strings would not be enough to protect the data.
  EXPECT_EQ(RunBlockList(data, dir.Path() / "." / "firmware.bin", ListMode::Generate, seams), 0U);
  EXPECT_EQ(TempDir::ReadFile(data), "precious");
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 0s"});
}

TEST_F(ListRunTest, LineListHasOneLinePerTextLineWhateverTheLineEnds) {
  // The empty middle line is a unit of its own, with the digest of zero bytes.
  const std::vector<std::string> units{"Rollnum min = 0x100", "", "Rollnum max = 0x200"};
  // The texts use CR LF throughout, LF with no end on the last line, and a mixture. Line ends do
  // not enter the digests, so all three give the same list.
  for (const char* text :
       {"Rollnum min = 0x100\r\n\r\nRollnum max = 0x200\r\n", "Rollnum min = 0x100\n\nRollnum max = 0x200",
        "Rollnum min = 0x100\r\n\nRollnum max = 0x200\n"}) {
    ResetOutputs();
    dir.WriteFile("firmware.bin", text);
    EXPECT_EQ(Lines(ListMode::Generate), 3U);
    EXPECT_EQ(TempDir::ReadFile(list), ListOf(units));
    EXPECT_EQ(status.texts, std::vector<std::string>{"100%, 1s"});
    ResetOutputs();
    EXPECT_EQ(Lines(ListMode::Verify), 3U);
    EXPECT_EQ(status.texts, std::vector<std::string>{"√, 1s"});
  }
  // The data file still holds the last text of the loop, so the uppercase list is checked against
  // that.
  dir.WriteFile("Hash/firmware.md5", Upper(ListOf(units)));
  EXPECT_EQ(Lines(ListMode::Verify), 3U);
  EXPECT_TRUE(prompter.messages.empty());
}

// The line end closes one empty line, so the count is 1, while a file of zero bytes has no lines.
TEST_F(ListRunTest, ALineEndAloneIsOneEmptyLine) {
  dir.WriteFile("firmware.bin", "\r\n");
  EXPECT_EQ(Lines(ListMode::Generate), 1U);
  EXPECT_EQ(TempDir::ReadFile(list), "d41d8cd98f00b204e9800998ecf8427e\r\n");
}

// Unlike the block list, the line list shows no outcome for empty data: the earlier status text
// stays and no message appears. Verify does not complain about the surplus list line either.
TEST_F(ListRunTest, LineListOverAnEmptyFileReturnsZeroSilently) {
  dir.WriteFile("firmware.bin", "");
  dir.WriteFile("Hash/firmware.md5", ListOf({"a"}));
  status.SetText("earlier");
  EXPECT_EQ(Lines(ListMode::Verify), 0U);
  EXPECT_EQ(Lines(ListMode::Generate), 0U);
  EXPECT_EQ(TempDir::ReadFile(list), "");  // created afresh before the data was seen to be empty
  EXPECT_EQ(status.texts, std::vector<std::string>{"earlier"});
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ListRunTest, LineListShowsGrownPercentagesEveryThousandLines) {
  std::string text;
  // Eight characters and CR LF make 10 bytes a line, 50000 in all, so a thousand lines are exactly
  // 20 percent.
  for (int i = 0; i < 5000; ++i) text += StrFormat("line%04d\r\n", i);  // 10 bytes a line
  dir.WriteFile("firmware.bin", text);
  EXPECT_EQ(Lines(ListMode::Generate), 5000U);
  EXPECT_EQ(status.texts,
            (std::vector<std::string>{"20%, 1s", "40%, 2s", "60%, 3s", "80%, 4s", "100%, 5s", "100%, 6s"}));
  EXPECT_EQ(std::filesystem::file_size(list), 5000U * 34);
}

TEST_F(ListRunTest, LineListNamesTheFirstChangedLine) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += StrFormat("line%04d\r\n", i);
  dir.WriteFile("firmware.bin", text);
  ASSERT_EQ(Lines(ListMode::Generate), 5000U);
  // Changes the fourth letter of the first line, so that line0000 becomes linE0000. Letter case
  // matters in the data, though it does not in the digests.
  text[3] = 'E';
  dir.WriteFile("firmware.bin", text);
  ResetOutputs();

  EXPECT_EQ(Lines(ListMode::Verify), 0U);
  // The line variant quotes the text of the line where the block variant gives a position. One
  // message appears: the run stops at the first mismatch.
  EXPECT_EQ(prompter.messages,
            std::vector<std::string>{"Hash verification fails. \n\n " + data.string() +
                                     "\n\n line \t= 1\n string \t= "
                                     "linE0000\n md5_computed \t= " +
                                     Md5("linE0000") + "\n md5_reference \t= " + Md5("line0000") + "\n"});
  EXPECT_EQ(status.texts, std::vector<std::string>{"X, 1s"});
}

TEST_F(ListRunTest, LineListDigestsTheStoredBytesAndShowsThemInTheCodePage) {
  dir.WriteFile("firmware.bin", "\xB9\xF6\xC2\xEB\r\n");  // 滚码 in GBK
  EXPECT_EQ(Lines(ListMode::Generate), 1U);
  // The digest is taken over the four GBK bytes as stored. Converting them to UTF-8 first would
  // give another digest.
  EXPECT_EQ(TempDir::ReadFile(list), ListOf({"\xB9\xF6\xC2\xEB"}));
  // A wrong digest forces the failure message, where the same bytes must appear converted through
  // the code page in seams.
  dir.WriteFile("Hash/firmware.md5", ListOf({"x"}));
  EXPECT_EQ(Lines(ListMode::Verify), 0U);
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_NE(prompter.messages[0].find(" string \t= 滚码\n"), std::string::npos);
}

// The third line has no counterpart in the list, so it is reported with its text and nothing after
// the reference label.
TEST_F(ListRunTest, LineListWithALineTooFewHasAnEmptyReference) {
  dir.WriteFile("firmware.bin", "a\nb\nc\n");
  dir.WriteFile("Hash/firmware.md5", ListOf({"a", "b"}));
  EXPECT_EQ(Lines(ListMode::Verify), 0U);
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_NE(prompter.messages[0].find(" line \t= 3\n string \t= c\n"), std::string::npos);
  EXPECT_NE(prompter.messages[0].find("md5_reference \t= \n"), std::string::npos);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Generation that fails part-way (the file size limit stands for a full disk) keeps the old list as it was.
TEST_F(ListRunTest, FailedGenerationLeavesTheOldListIntact) {
  for (bool blockList : {true, false}) {
    SCOPED_TRACE(blockList ? "blocks" : "lines");
    dir.WriteFile("firmware.bin", "old\n");
    // The small data file gives a list of one line, 34 bytes, which the failing run has to leave
    // untouched.
    ASSERT_GT(blockList ? Blocks(ListMode::Generate) : Lines(ListMode::Generate), 0U);
    const std::string old = TempDir::ReadFile(list);
    dir.WriteFile("firmware.bin", std::string(64 * 1024, '\n'));  // lists of 256 and 65536 lines
    ResetOutputs();
    {
      // Both new lists exceed the limit: 256 * 34 = 8704 bytes for blocks, far more for lines. The
      // inner scope lifts the limit again before the next round writes its 64 KiB data file.
      const testing::FileSizeLimit fullDisk(2048);
      EXPECT_EQ(blockList ? Blocks(ListMode::Generate) : Lines(ListMode::Generate), 0U);
    }
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Hash generation fails: MD5 file cannot be written; it was "
                                                          "left as it was: \r\n\r\n" +
                                                          list.string()});
    EXPECT_EQ(TempDir::ReadFile(list), old);
    // The folder holds the old list and nothing else, so a failed run must not leave a partly
    // written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(list.parent_path()), {}), 1);
  }
}

// A data file read in several chunks, its size a multiple of neither the block nor the chunk: the list is the
// digests of its 256-byte slices, the last one short, in order.
TEST_F(ListRunTest, BlockListOverAFileOfSeveralChunksHasEveryBlockInOrder) {
  const std::string bytes = PatternBytes(2 * 1024 * 1024 + 1000 + 77);
  dir.WriteFile("firmware.bin", bytes);
  const auto blocks = BlocksOf(bytes);
  // 2098229 bytes are 8196 whole blocks and 53 bytes more.
  ASSERT_EQ(blocks.back().size(), 53U);

  EXPECT_EQ(Blocks(ListMode::Generate), blocks.size());
  EXPECT_EQ(TempDir::ReadFile(list), ListOf(blocks));
  EXPECT_EQ(Blocks(ListMode::Verify), blocks.size());
  EXPECT_TRUE(prompter.messages.empty());

  // A change in the last block of the second chunk is found there.
  std::string changed = bytes;
  // This is the last byte of block 8192, which starts at 2097152 - 256 = 2096896. The message must
  // count across chunks and not restart in each.
  changed[2 * 1024 * 1024 - 1] ^= 0x01;
  dir.WriteFile("firmware.bin", changed);
  EXPECT_EQ(Blocks(ListMode::Verify), 0U);
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_NE(prompter.messages[0].find(" line \t= 8192\n data_pos \t= 2096896\n"), std::string::npos)
      << prompter.messages[0];
}

// A file the system refuses to replace (immutable, as only an administrator can make it): the list cannot be put
// in place. Skipped where this process may not mark a file so.
class ImmutableFile {
 public:
  // Reads the current flags before adding the immutable one, so that the destructor can put back
  // exactly what was there. If opening the file or either ioctl fails, set_ stays false and the
  // file's flags are unchanged.
  explicit ImmutableFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
      int immutable = flags_ | FS_IMMUTABLE_FL;
      set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
    }
  }
  // The flags go back first, as that needs the open descriptor. A file left immutable could be
  // neither replaced by the next round nor deleted with its folder.
  ~ImmutableFile() {
    if (set_) ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would share the descriptor, and it would be closed twice.
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  bool Set() const { return set_; }

 private:
  int fd_;
  int flags_ = 0;
  bool set_ = false;
};

TEST_F(ListRunTest, AListThatCannotBePutInPlaceIsReportedAlsoForAnEmptyTextFile) {
  dir.WriteFile("Hash/firmware.md5", "old list\r\n");
  for (const std::string& text : {std::string(), std::string("a line\n")}) {
    SCOPED_TRACE(text.empty() ? "empty data file" : "one line");
    ResetOutputs();
    dir.WriteFile("firmware.bin", text);
    // Declared after the files are written and destroyed at the end of each round, so the list is
    // locked just for the run and the checks.
    const ImmutableFile unreplaceable(list);
    if (!unreplaceable.Set()) GTEST_SKIP() << "this process cannot make a file immutable here";
    // For an empty data file the line list is otherwise silent, but failing to replace the list
    // must still be reported. The old list stays readable, as the flag blocks changes and not
    // reads.
    EXPECT_EQ(Lines(ListMode::Generate), 0U);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Hash generation fails: MD5 file cannot be written; it was "
                                                          "left as it was: \r\n\r\n" +
                                                          list.string()});
    EXPECT_EQ(TempDir::ReadFile(list), "old list\r\n");
  }
}

// A list line far longer than a digest is not read on, and a message quotes only its start.
TEST_F(ListRunTest, AnOverlongListLineIsQuotedShort) {
  dir.WriteFile("firmware.bin", "line\n");
  // One MiB without a line end, so a message that quoted the whole line would be huge.
  dir.WriteFile("Hash/firmware.md5", std::string(1 << 20, 'a') + "\r\n");
  EXPECT_EQ(Lines(ListMode::Verify), 0U);
  ASSERT_EQ(prompter.messages.size(), 1U);
  EXPECT_NE(prompter.messages[0].find("md5_reference \t= aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), std::string::npos);
  // The dots mark the quotation as cut, and the size bound covers the whole message, data path
  // included.
  EXPECT_TRUE(prompter.messages[0].ends_with("...\n")) << prompter.messages[0];
  EXPECT_LT(prompter.messages[0].size(), 300U);
}

}  // namespace
}  // namespace quillon
