// quillon-cli convert, find and overview, run as a separate program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;

// Drives the image commands on small files with known contents and compares exit status, standard
// output, standard error and the files left behind. Each test writes its inputs into the fixture's
// own temporary folder and names them relatively, since Run starts the program with that folder in
// its options. Log lines begin with the time of day, so exact comparisons go through Untimed
// first, and Full gives the absolute path that the log is expected to show. Exit status 1 stands
// for work that failed, 2 for missing arguments.
class CliImageTest : public ::testing::Test {
 protected:
  CliRun Run(const std::vector<std::string>& args) { return testing::RunCli(args, {dir.Path(), {}, std::nullopt}); }
  // The log with every timestamp replaced by "T: ".
  static std::string Untimed(const std::string& log) {
    // The pattern takes in the two spaces after the stamp, so the replacement "T: " leaves one
    // space before the text.
    static const std::regex stamp("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:  ");
    return std::regex_replace(log, stamp, "T: ");
  }
  std::string Full(const std::string& name) const { return (dir.Path() / name).string(); }

  testing::TempDir dir;
};

TEST_F(CliImageTest, ConvertOpensAndSavesAsTheWindowWould) {
  dir.WriteFile("a.bin", "\x01\x02\x03");
  const CliRun run = Run({"convert", "a.bin", "a.hex"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Both digests agree because the buffer holds exactly the file's three bytes.
  EXPECT_EQ(Untimed(run.out), "T: Open file: " + Full("a.bin") +
                                  " ... 100%\r\n"
                                  "T: md5(a.bin) = 5289df737df57326fcdd22597afb1fac\r\n"
                                  "T: md5(buffer) = 5289df737df57326fcdd22597afb1fac\r\n"
                                  "T: Save file: " +
                                  Full("a.hex") + " ... 100%\r\n");
  EXPECT_EQ(run.err, "");
  // The checksum byte brings the record's sum to zero modulo 256: 03+00+00+00+01+02+03 = 09, and
  // 100 - 09 = F7 in hex.
  EXPECT_EQ(testing::TempDir::ReadFile(dir.Path() / "a.hex"), ":03000000010203F7\r\n:00000001FF\r\n");

  const CliRun back = Run({"convert", "a.hex", "b.hexbin"});
  EXPECT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(testing::TempDir::ReadFile(dir.Path() / "b.hexbin"), "0x01, 0x02, 0x03\r\n");
}

TEST_F(CliImageTest, ConvertFailsWhenEitherStepFails) {
  dir.WriteFile("a.bin", "\x01\x02\x03");
  // The right checksum for these bytes is F7, so F8 is off by one and the open must fail.
  dir.WriteFile("bad.hex", ":03000000010203F8\r\n");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The first two cases fail while opening the input, the last two while saving, after a.bin was
  // opened.
  const Case cases[] = {
      {{"convert", "missing.bin", "out.hex"}, "Cannot open the file "},
      {{"convert", "bad.hex", "out.bin"}, "CheckSum error: :03000000010203F8"},
      {{"convert", "a.bin", "out.txt"}, "Only Hex/Bin/HexBin file suported."},
      {{"convert", "a.bin", "no/such/folder/out.hex"}, "Cannot create the file "},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments.back();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments.back() << ": " << run.err;
    // A failure shows twice: the log on standard output ends its step with Error!, and standard
    // error carries the reason.
    EXPECT_NE(run.out.find("  Error!\r\n"), std::string::npos) << c.arguments.back();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.bin"));
  EXPECT_EQ(Run({"convert", "a.bin"}).exitCode, 2);
}

// A convert whose save fails part-way (a file size limit stands for a full disk) keeps the earlier out.hex whole.
TEST_F(CliImageTest, FailedConvertKeepsTheEarlierOutput) {
#ifdef _WIN32
  GTEST_SKIP() << "a full disk is imitated with a file size limit (RLIMIT_FSIZE), which Windows lacks";
#else
  dir.WriteFile("small.bin", "\x01\x02\x03");
  dir.WriteFile("big.bin", std::string(512 * 1024, '\x5A'));
  ASSERT_EQ(Run({"convert", "small.bin", "out.hex"}).exitCode, 0);
  const std::string small = testing::TempDir::ReadFile(dir.Path() / "out.hex");
  CliRun run;
  {
    // The limit holds just for this block. 512 KiB of data needs over 1 MiB as hex text, so the
    // save passes 64 KiB and breaks off after some bytes could be written.
    const testing::FileSizeLimit fullDisk(64 * 1024);
    run = Run({"convert", "big.bin", "out.hex"});
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Cannot write the file " + Full("out.hex") +
                         " (write: File too large); the file was left as it was."),
            std::string::npos)
      << run.err;
  EXPECT_EQ(testing::TempDir::ReadFile(dir.Path() / "out.hex"), small);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // The exact list shows that no partial or temporary file stays behind. It is sorted first
  // because directory iteration has no defined order.
  EXPECT_EQ(names, (std::vector<std::string>{"big.bin", "out.hex", "small.bin"}));
#endif
}

TEST_F(CliImageTest, FindLogsEveryHitThenNotFound) {
  dir.WriteFile("img.hexbin", "0x00, 0x11, 0x22, 0x11, 0x22\r\n");
  const CliRun run = Run({"find", "img.hexbin", "11 22"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = Untimed(run.out);
  // In 00 11 22 11 22 the pattern 11 22 starts at offsets 1 and 3. The closing Not found ends the
  // search and is no failure.
  EXPECT_NE(log.find("T: Data found at: 0001.\r\nT: Data found at: 0003.\r\nT: Not found.\r\n"), std::string::npos)
      << log;
  // "T: Not found." and its line end are 15 characters, so this compares the log's last line.
  EXPECT_EQ(log.substr(log.size() - 15), "T: Not found.\r\n");

  const CliRun none = Run({"find", "img.hexbin", "33"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(Untimed(none.out).substr(Untimed(none.out).size() - 15), "T: Not found.\r\n");

  const CliRun refused = Run({"find", "img.hexbin", "0x11"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "请输入十六进制数，以空格分隔。\n");
  EXPECT_EQ(Run({"find", "missing.hex", "11"}).exitCode, 1);
  EXPECT_EQ(Run({"find", "img.hexbin"}).exitCode, 2);
}

TEST_F(CliImageTest, OverviewLogsTheOnesOfTheImage) {
  // The length 2 is given because a plain literal would end at the zero byte. FF holds 8 ones of
  // 16 bits, hence 50.00%.
  dir.WriteFile("img.bin", std::string("\xFF\x00", 2));
  const CliRun run = Run({"overview", "img.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = Untimed(run.out);
  EXPECT_EQ(log.substr(log.find("T: 数据")), "T: 数据概况： num_of_ones = 8, ratio = 50.00%\r\n");

  dir.WriteFile("empty.txt", "");
  const CliRun empty = Run({"overview", "empty.txt"});  // other extensions leave the (empty) image as it is
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_NE(empty.out.find("数据概况： num_of_ones = 0, ratio = 0.00%\r\n"), std::string::npos);
  EXPECT_EQ(Run({"overview", "missing.bin"}).exitCode, 1);
}

}  // namespace
}  // namespace quillon
