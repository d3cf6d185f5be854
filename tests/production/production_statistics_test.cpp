// The production statistics over a journal written here (support/production_journal_sample.h): the chips each hour,
// station and box made, the steps they failed in, and the interrupted and given-back codes, read through the same
// reader `journal check` uses, with a torn last line; and the HTML page that shows them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "production/journal_file.h"
#include "production/production_report_html.h"
#include "production/production_statistics.h"
#include "support/production_journal_sample.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

std::vector<std::uint32_t> CodesOf(const std::vector<CodeUse>& uses) {
  std::vector<std::uint32_t> codes;
  for (const CodeUse& use : uses) codes.push_back(use.code);
  return codes;
}

class ProductionStatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    contents = ReadJournal(testing::WriteSampleJournal(cp));
    ASSERT_TRUE(contents.opened) << contents.error;
  }

  testing::TempDir cp;
  JournalContents contents;
};

TEST_F(ProductionStatisticsTest, CountsEveryGroupingOfTheWholeJournal) {
  ASSERT_EQ(contents.problems.size(), 1U);  // the torn line, skipped by the reader
  const ProductionStatistics statistics = ComputeProductionStatistics(contents.records, "");

  EXPECT_EQ(statistics.records, 15U);
  EXPECT_EQ(statistics.firstTime, "2026-12-15 08:59:00");
  EXPECT_EQ(statistics.lastTime, "2026-12-15 11:00:00");
  EXPECT_EQ(statistics.total, (ChipCounts{3, 2, 1}));
  ASSERT_EQ(statistics.hours.size(), 3U);
  EXPECT_EQ(statistics.hours[0].key, "2026-12-15 08:00");
  EXPECT_EQ(statistics.hours[0].counts, (ChipCounts{1, 0, 0}));
  EXPECT_EQ(statistics.hours[1].key, "2026-12-15 09:00");
  EXPECT_EQ(statistics.hours[1].counts, (ChipCounts{1, 2, 0}));
  EXPECT_EQ(statistics.hours[2].key, "2026-12-15 10:00");
  EXPECT_EQ(statistics.hours[2].counts, (ChipCounts{1, 0, 1}));  // the verified burn counted once, as passed

  ASSERT_EQ(statistics.stations.size(), 2U);
  EXPECT_EQ(statistics.stations[0].key, "line-1");
  EXPECT_EQ(statistics.stations[0].counts, (ChipCounts{2, 2, 0}));
  EXPECT_EQ(statistics.stations[1].key, "line-2");
  EXPECT_EQ(statistics.stations[1].counts, (ChipCounts{1, 0, 1}));

  // The same box path on two stations is two boxes.
  ASSERT_EQ(statistics.boxes.size(), 4U);
  const std::vector<std::tuple<std::string, std::string, ChipCounts>> boxes = {
      {"line-1", "/dev/hidraw0", {2, 1, 0}},
      {"line-1", "/dev/hidraw1", {0, 1, 0}},
      {"line-2", "/dev/hidraw0", {1, 0, 0}},
      {"line-2", "/dev/hidraw1", {0, 0, 1}},
  };
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(statistics.boxes[i].station, std::get<0>(boxes[i]));
    EXPECT_EQ(statistics.boxes[i].box, std::get<1>(boxes[i]));
    EXPECT_EQ(statistics.boxes[i].counts, std::get<2>(boxes[i])) << statistics.boxes[i].box;
  }

  ASSERT_EQ(statistics.failuresByStep.size(), 2U);
  EXPECT_EQ(statistics.failuresByStep[0].step, kStepBurn);
  EXPECT_EQ(statistics.failuresByStep[0].chips, 1U);
  EXPECT_EQ(statistics.failuresByStep[1].step, kStepVerify);
  EXPECT_EQ(statistics.failuresByStep[1].chips, 1U);

  EXPECT_EQ(CodesOf(statistics.interrupted), (std::vector<std::uint32_t>{0x13}));
  EXPECT_EQ(CodesOf(statistics.givenBack), (std::vector<std::uint32_t>{0x12, 0x14}));
  EXPECT_EQ(statistics.givenBack[1].verdict, kVerdictSkipped);
  EXPECT_EQ(statistics.total.YieldPercent(), 50.0);
  EXPECT_EQ(ChipCounts{}.YieldPercent(), std::nullopt);
}

struct SinceCase {
  const char* name;
  const char* since;
  ChipCounts total;
  std::size_t stations;
  std::vector<std::uint32_t> interrupted;
  std::vector<std::uint32_t> givenBack;
};

void PrintTo(const SinceCase& c, std::ostream* out) { *out << c.name; }

class ProductionStatisticsSinceTest : public ProductionStatisticsTest,
                                      public ::testing::WithParamInterface<SinceCase> {};

TEST_P(ProductionStatisticsSinceTest, CountsOnlyRecordsFromThatTimeOn) {
  const SinceCase& c = GetParam();
  const ProductionStatistics statistics = ComputeProductionStatistics(contents.records, c.since);
  EXPECT_EQ(statistics.total, c.total);
  EXPECT_EQ(statistics.stations.size(), c.stations);
  EXPECT_EQ(CodesOf(statistics.interrupted), c.interrupted);
  EXPECT_EQ(CodesOf(statistics.givenBack), c.givenBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ProductionStatisticsSinceTest,
    ::testing::Values(SinceCase{"Shift", "2026-12-15 09:00:00", {2, 2, 1}, 2, {0x13}, {0x12, 0x14}},
                      // The reserved line and the final line of one operation share its time: never parted.
                      SinceCase{"OnTheSecondOfAnOperation", "2026-12-15 09:40:00", {1, 1, 1}, 2, {0x13}, {0x12, 0x14}},
                      SinceCase{"AfterTheLastChip", "2026-12-15 10:41:00", {0, 0, 0}, 0, {}, {0x14}},
                      SinceCase{"NextDay", "2026-12-16 00:00:00", {0, 0, 0}, 0, {}, {}}),
    [](const ::testing::TestParamInfo<SinceCase>& param) { return std::string(param.param.name); });

TEST(ProductionStatisticsSinceTimeTest, ReadsATimeOrADate) {
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"2026-12-15 09:00:00", "2026-12-15 09:00:00"},
      {"2026-12-15", "2026-12-15 00:00:00"},
      {"2026-02-29", std::nullopt},  // not a day of that year
      {"2026-12-15 24:00:00", std::nullopt},
      {"2026-12-15 9:00:00", std::nullopt},
      {"2026-12-15T09:00:00", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseSinceTime(text), expected) << text;
}

// The page shows the numbers with markers a reader (and the browser test) can find, escapes what stations wrote,
// loads nothing, and ends its lines as the tool's other files do.
TEST_F(ProductionStatisticsTest, PageEscapesJournalTextAndLoadsNothing) {
  std::vector<JournalRecord> records = contents.records;
  for (JournalRecord& record : records) {
    if (record.station == "line-2") record.station = "<img src=x onerror=alert(1)>&\"'";
  }
  const std::string page = ProductionReportHtml(ComputeProductionStatistics(records, ""),
                                                ProductionReportSource{"<journal>", "2026-12-15 12:00:00", {}});
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;&amp;&quot;&#39;"), std::string::npos);
  EXPECT_NE(page.find("&lt;journal&gt;"), std::string::npos);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';"), std::string::npos);
  for (const char* outside : {"<script", "<link", "src=\"http", "href=", "url("}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("<td id=\"total-chips\">6</td>"), std::string::npos);
  EXPECT_NE(page.find("<svg id=\"chart-hours\""), std::string::npos);
  for (std::size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && page[at - 1] == '\r') << "bare line feed at " << at;
  }
}

}  // namespace
}  // namespace quillon
