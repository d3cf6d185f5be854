// quillon-cli journal report --html over a journal written here (support/production_journal_sample.h): the page is
// written with the journal's numbers, and every way the command can be wrong, or cannot do its work, says so with
// the right exit status and leaves no page behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/production_journal_sample.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// Checks the production report from the command line down to the written page. One folder holds
// the journal, another receives report.html and a third serves as home, so a page can be told
// apart from the command's input. The first test runs the command three times on one sample
// journal and compares the printed totals and the page. The parameterized fixture derived from
// this one feeds in bad words or unusable paths and expects an exit status, a message and no
// report.html.
class CliJournalReportTest : public ::testing::Test {
 protected:
  testing::TempDir cp;
  testing::TempDir out;
  testing::TempDir home;

  std::string Page() const { return (out.Path() / "report.html").string(); }
  testing::CliRun Run(const std::vector<std::string>& args) {
    return testing::RunCli(args, testing::CliRunOptions{cp.Path(), home.Path()});
  }
};

TEST_F(CliJournalReportTest, WritesThePageWithTheJournalsNumbers) {
  testing::WriteSampleJournal(cp);
  const testing::CliRun all = Run({"journal", "report", "--html", Page(), "--cp", cp.Path().string()});
  ASSERT_EQ(all.exitCode, 0) << all.out << all.err;
  EXPECT_NE(all.out.find("skipped line 17: torn"), std::string::npos) << all.out;
  // The chip total is the sum of the verdicts in brackets, 3 + 2 + 1 = 6; interrupted operations
  // and codes given back are counted apart from it.
  EXPECT_NE(all.out.find(": 6 chips (3 passed, 2 failed, 1 unverified), 1 interrupted, 2 given back\n"),
            std::string::npos)
      << all.out;
  const std::string page = testing::TempDir::ReadFile(Page());
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n")) << page.substr(0, 40);
  EXPECT_NE(page.find("<td id=\"total-chips\">6</td>"), std::string::npos);

  // Options before the command's word, and a date alone: the day from its first second.
  const testing::CliRun day =
      Run({"--since", "2026-12-15", "journal", "--html", Page(), "report", "--cp", cp.Path().string()});
  ASSERT_EQ(day.exitCode, 0) << day.out << day.err;
  EXPECT_NE(day.out.find(": 6 chips"), std::string::npos) << day.out;
  // The time of day cuts into the day: one passed chip lies before 09:00:00, so the totals drop
  // from 6 chips to 5 and from 3 passed to 2.
  const testing::CliRun shift =
      Run({"journal", "report", "--html", Page(), "--cp", cp.Path().string(), "--since", "2026-12-15 09:00:00"});
  ASSERT_EQ(shift.exitCode, 0) << shift.out << shift.err;
  EXPECT_NE(shift.out.find(": 5 chips (2 passed, 2 failed, 1 unverified), 1 interrupted, 2 given back\n"),
            std::string::npos)
      << shift.out;
  // All three runs write the same path, so finding this start time also shows that the last run
  // replaced the earlier page.
  EXPECT_NE(testing::TempDir::ReadFile(Page()).find("<span id=\"since\">2026-12-15 09:00:00</span>"),
            std::string::npos);
}

struct ReportErrorCase {
  const char* name;
  std::vector<std::string> args;  // after "journal report"; {cp} and {page} stand for the test's paths
  int exitCode;
  const char* message;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in
// failure output; without it the struct would appear as raw bytes.
void PrintTo(const ReportErrorCase& c, std::ostream* out) { *out << c.name; }

// The base fixture already derives from testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base and make its members ambiguous.
class CliJournalReportErrorTest : public CliJournalReportTest, public ::testing::WithParamInterface<ReportErrorCase> {};

TEST_P(CliJournalReportErrorTest, SaysWhatIsWrongAndWritesNoPage) {
  const ReportErrorCase& c = GetParam();
  testing::TempDir empty;
  std::vector<std::string> args{"journal", "report"};
  // The case table is built before a test's temporary folders exist, so paths stand in it as
  // placeholder words that are replaced here.
  for (const std::string& word : c.args) {
    args.push_back(word == "{cp}"      ? cp.Path().string()
                   : word == "{empty}" ? empty.Path().string()
                   : word == "{page}"  ? Page()
                                       : word);
  }
  // The name is turned into a string so that its characters are compared and not two pointers. The
  // journal is written after the arguments are built, which is fine because they hold paths alone.
  if (std::string(c.name) != "NoJournal") testing::WriteSampleJournal(cp);
  const testing::CliRun run = Run(args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(Page()));
}

// Status 2 marks words the command cannot accept, status 1 a well-formed command whose work fails.
// SinceNoDay has the right shape, but February has no 30th, so the date must be checked against
// the calendar too. The case names become test names and may hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliJournalReportErrorTest,
    ::testing::Values(
        ReportErrorCase{"NoPage", {"--cp", "{cp}"}, 2, "journal report: --html FILE is needed"},
        ReportErrorCase{"PageWithoutName", {"--cp", "{cp}", "--html"}, 2, "--html needs a value"},
        ReportErrorCase{"SinceNotATime",
                        {"--cp", "{cp}", "--html", "{page}", "--since", "15.12.2026"},
                        2,
                        "--since needs a time \"YYYY-MM-DD hh:mm:ss\" or a date \"YYYY-MM-DD\", not \"15.12.2026\""},
        ReportErrorCase{"SinceNoDay", {"--cp", "{cp}", "--html", "{page}", "--since", "2026-02-30"}, 2, "not \"2026"},
        ReportErrorCase{
            "OptionOfAnotherCommand", {"--cp", "{cp}", "--html", "{page}", "--json"}, 2, "unknown option: --json"},
        ReportErrorCase{"ExtraWord", {"check", "--cp", "{cp}", "--html", "{page}"}, 2, "journal: report --html FILE"},
        ReportErrorCase{"NoJournal", {"--cp", "{empty}", "--html", "{page}"}, 1, "no journal at "},
        ReportErrorCase{"PageIsAFolder", {"--cp", "{cp}", "--html", "{cp}"}, 1, "journal report: cannot write "}),
    [](const ::testing::TestParamInfo<ReportErrorCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon
