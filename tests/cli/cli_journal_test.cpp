// quillon-cli journal check and export over a journal written here: a planted duplicate and a file behind the
// journal fail the check, a torn last line is skipped and reported.
#include <gtest/gtest.h>

#include "production/journal_file.h"
#include "support/cli_runner.h"
#include "support/cp_directory_builder.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

class CliJournalTest : public ::testing::Test {
 protected:
  testing::TempDir cp;
  testing::TempDir home;

  void SetUp() override { testing::CpDirectoryBuilder{}.WriteTo(cp); }  // Next rollnum 0x1A2B

  void Append(const char* operation, std::uint32_t code, const char* verdict) {
    JournalRecord record;
    record.time = "2026-12-15 09:00:00";
    record.operation = operation;
    record.kind = "auto";
    record.station = "line-1";
    record.rollnum = code;
    record.steps = {{kStepBurn, true}, {kStepReserve, true}};
    if (std::string(verdict) != kVerdictReserved) {
      record.steps.push_back({kStepRecord, true});
      record.steps.push_back({kStepVerify, true});
      record.steps.push_back({kStepRecordVerify, true});
    }
    record.verdict = verdict;
    std::string error;
    ASSERT_TRUE(AppendJournalRecord(JournalPath(cp.Path()), record, error)) << error;
  }
  testing::CliRun Run(const std::vector<std::string>& args) {
    return testing::RunCli(args, testing::CliRunOptions{cp.Path(), home.Path()});
  }
};

TEST_F(CliJournalTest, CheckPassesAProperJournalAndFailsAPlantedDuplicate) {
  Append("a", 0x1A29, kVerdictReserved);
  Append("a", 0x1A29, kVerdictPassed);
  Append("b", 0x1A2A, kVerdictReserved);
  Append("b", 0x1A2A, kVerdictPassed);
  const testing::CliRun good = Run({"journal", "check", "--cp", cp.Path().string()});
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("passed chips with a rolling code: 2\n"), std::string::npos) << good.out;

  Append("c", 0x1A2A, kVerdictReserved);
  Append("c", 0x1A2A, kVerdictPassed);
  const testing::CliRun duplicate = Run({"journal", "check", "--cp", cp.Path().string()});
  EXPECT_EQ(duplicate.exitCode, 1);
  EXPECT_NE(duplicate.out.find("codes on more than one passed chip: 2\n  00001A2A"), std::string::npos)
      << duplicate.out;
  EXPECT_NE(duplicate.out.find("result: FAILED\n"), std::string::npos);
}

TEST_F(CliJournalTest, FileBehindTheJournalAndATornLineAreReported) {
  Append("a", 0x1A2B, kVerdictReserved);  // the file still hands out 1A2B
  cp.WriteFile("SiteInfo/production-journal.csv",
               testing::TempDir::ReadFile(JournalPath(cp.Path())) + "2026-12-15 09:01:00,b,auto,line-1");
  const testing::CliRun check = Run({"journal", "check", "--cp", cp.Path().string()});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.find("skipped line 3: torn (no line end), skipped\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("Next rollnum lies beyond it: NO"), std::string::npos) << check.out;

  const testing::CliRun exported = Run({"journal", "export", "--json", "--cp", cp.Path().string()});
  EXPECT_EQ(exported.exitCode, 0);
  EXPECT_TRUE(exported.out.starts_with("{\"time\":\"2026-12-15 09:00:00\",\"operation\":\"a\"")) << exported.out;
  EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 1);
  EXPECT_EQ(Run({"journal", "export", "--cp", cp.Path().string()}).exitCode, 2);  // --json is the one format
}

}  // namespace
}  // namespace quillon
