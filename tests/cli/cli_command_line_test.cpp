// Every word a script hands quillon-cli arrives as it was given: on Windows a program receives one command line and
// splits it itself, so blanks, quotes and backslashes (the folders of every Windows path) only survive when the
// starting side quotes them as the receiving side splits them. md5 --text echoes the word back as its digest.
#include <gtest/gtest.h>

#include <string>

#include "hash/md5_hasher.h"
#include "support/cli_runner.h"

namespace quillon {
namespace {

struct WordCase {
  const char* name;
  std::string word;
};

class CliCommandLineTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(CliCommandLineTest, WordArrivesExactly) {
  const std::string& word = GetParam().word;
  // As UTF-16 code units: the digest then depends on the characters alone, not on a code page.
  const testing::CliRun run = testing::RunCli({"md5", "--text", word, "--encoding", "unicode"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Md5Hasher().HashText(word, TextEncoding::Unicode) + "\n") << "[" << word << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Words, CliCommandLineTest,
    ::testing::Values(WordCase{"Blanks", "two  words "}, WordCase{"Tab", "a\tb"},
                      WordCase{"Quotes", "say \"hi\" and \"\""}, WordCase{"LoneQuote", "\""},
                      WordCase{"BackslashesOfAPath", "C:\\Quillon\\cp\\SiteInfo"},
                      WordCase{"TrailingBackslashes", "C:\\folder with blanks\\\\"},
                      WordCase{"BackslashesBeforeAQuote", "a\\\\\"b\\\"c"},
                      WordCase{"BackslashesAlone", "\\\\server\\share\\"}, WordCase{"Empty", ""},
                      WordCase{"Chinese", "滚码 烧写\\文件"}),
    [](const ::testing::TestParamInfo<WordCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon
