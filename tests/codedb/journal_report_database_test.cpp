// quillon-cli journal report --html --db: the production statistics of a line from the code database, read as the
// journal through the reader `journal check --db` uses: each reservation's end counts its chip, a reservation left
// open is an interrupted code, a code given back is listed as such.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codedb/code_store_fixture.h"
#include "production/journal_record.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;
using testing::TempDir;

// Each run gets the temporary directory as its root and a home inside it. Unlike a burning
// station, it is given no station name: the names in the report come from the reservations
// themselves.
class JournalReportDatabaseTest : public testing::CodeStoreFixture {
 protected:
  CliRun Run(const std::vector<std::string>& args) const {
    return testing::RunCli(args, testing::CliRunOptions{root.Path(), root.Path() / "home"});
  }
  std::string Page() const { return (root.Path() / "report.html").string(); }

  TempDir root;
};

TEST_F(JournalReportDatabaseTest, CountsTheDatabasesChipsAndCodes) {
  Initialise();
  // The two stores must outlive the list below, which holds only raw pointers to them.
  const auto line1 = Station();
  const auto line2 = Station();
  enum class End { Passed, Failed, GivenBack, Open };
  // The list fixes the totals checked later: line-1 has two passed, one failed and one given back,
  // line-2 has one passed and one left open.
  const std::vector<std::pair<PgCodeStore*, End>> chips = {{line1.get(), End::Passed}, {line1.get(), End::Passed},
                                                           {line1.get(), End::Failed}, {line1.get(), End::GivenBack},
                                                           {line2.get(), End::Passed}, {line2.get(), End::Open}};
  for (const auto& [store, end] : chips) {
    const std::string station = store == line1.get() ? "line-1" : "line-2";
    const auto reserved = store->Reserve(testing::Holder(station, "/dev/hidraw0"));
    ASSERT_TRUE(reserved.Ok()) << reserved.reason;
    // The failed and the given-back chip share this result, so both count under the verify step.
    const ChipResult failedVerify{"", "", {}, {}, kStepVerify};
    const std::int64_t id = reserved.value->id;
    // An open entry calls nothing and yields true, which leaves its reservation without an end, as
    // an interrupted run would.
    const bool done = end == End::Passed      ? store->MarkPassed(id, {}).Ok()
                      : end == End::Failed    ? store->MarkFailed(id, failedVerify).Ok()
                      : end == End::GivenBack ? store->GiveBack(id, failedVerify).Ok()
                                              : true;
    ASSERT_TRUE(done);
  }

  const CliRun report = Run({"journal", "report", "--html", Page(), "--db", database->Url()});
  ASSERT_EQ(report.exitCode, 0) << report.out << report.err;
  // Five of the six reservations count as chips: 3 passed, and 2 failed because the given-back one
  // counts there as well as in its own figure. The open one appears only as interrupted.
  EXPECT_NE(report.out.find(": 5 chips (3 passed, 2 failed, 0 unverified), 1 interrupted, 1 given back\n"),
            std::string::npos)
      << report.out;
  const std::string page = TempDir::ReadFile(Page());
  // Line-1 shows 4 chips since its given-back reservation is counted too.
  EXPECT_NE(page.find("<th class=\"name\">line-1</th><td class=\"chips\">4</td><td class=\"passed\">2</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th class=\"name\">verify</th><td class=\"chips\">2</td>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"source\">database "), std::string::npos);

  // Every reservation is older than tomorrow.
  const CliRun tomorrow =
      Run({"journal", "report", "--html", Page(), "--db", database->Url(), "--since", "2999-01-01"});
  // A period without reservations is still a valid report, so the exit code stays 0.
  ASSERT_EQ(tomorrow.exitCode, 0) << tomorrow.out << tomorrow.err;
  EXPECT_NE(tomorrow.out.find(": 0 chips"), std::string::npos) << tomorrow.out;

  const CliRun both = Run({"journal", "report", "--html", Page(), "--db", database->Url(), "--cp", "."});
  // Naming two sources is a usage error with exit code 2, distinct from the 0 of a finished
  // report.
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("give --cp DIR or --db URL, not both"), std::string::npos) << both.err;
}

}  // namespace
}  // namespace quillon
