// The production report's page as an engineer sees it: quillon-cli writes it from a journal made here
// (support/production_journal_sample.h), Debian's chromium renders it headless, and the document the browser built
// holds the journal's numbers, shows a station's hostile name as text, and loaded nothing (the browser logs every
// load the page's Content-Security-Policy refused). Skipped where no chromium is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/cli_runner.h"
#include "support/production_journal_sample.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// Debian's chromium, or its headless shell, from PATH.
std::optional<std::filesystem::path> FindChromium() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  for (const char* name : {"chromium", "chromium-headless-shell"}) {
    std::string_view rest = path;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
      std::error_code ignored;
      if (std::filesystem::is_regular_file(candidate, ignored)) return candidate;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return std::nullopt;
}

// The text of the first element after `anchor` whose attributes end with `attribute` (such as class="passed"), up
// to its closing tag; nothing when there is none.
std::optional<std::string> TextAfter(const std::string& dom, std::string_view anchor, std::string_view attribute) {
  const std::size_t at = dom.find(anchor);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t cell = dom.find(std::string(attribute) + ">", at + anchor.size());
  if (cell == std::string::npos) return std::nullopt;
  const std::size_t from = cell + attribute.size() + 1;
  return dom.substr(from, dom.find('<', from) - from);
}

std::string Row(std::string_view name) { return "<th class=\"name\">" + std::string(name) + "</th>"; }

TEST(ReportPageBrowserTest, RendersTheJournalsNumbersAndLoadsNothing) {
  const std::optional<std::filesystem::path> chromium = FindChromium();
  if (!chromium) GTEST_SKIP() << "no chromium installed (scripts/setup.sh test installs it)";

  // The second station's name tries to load an image: shown as text, it loads nothing.
  constexpr const char* kHostileStation = "line-2 <img src=\"http://127.0.0.1:9/x.png\">";
  testing::TempDir cp;
  testing::TempDir out;
  testing::TempDir home;
  testing::WriteSampleJournal(cp, kHostileStation);
  const std::filesystem::path page = out.Path() / "report.html";
  const testing::CliRun written =
      testing::RunCli({"journal", "report", "--html", page.string(), "--cp", cp.Path().string()},
                      testing::CliRunOptions{cp.Path(), home.Path()});
  ASSERT_EQ(written.exitCode, 0) << written.out << written.err;

  // One page, with a time-out: a browser that hangs fails the test instead of holding up the suite.
  testing::CliRunOptions browser{out.Path(), home.Path()};
  browser.command = {"/usr/bin/timeout", "90", chromium->string()};
  const testing::CliRun rendered =
      testing::RunCli({"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--enable-logging=stderr",
                       "--v=0", "--dump-dom", "file://" + page.string()},
                      browser);
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  const std::string& dom = rendered.out;
  ASSERT_NE(dom.find("<h1>Production report</h1>"), std::string::npos) << dom.substr(0, 400);

  EXPECT_EQ(dom.find("Content Security Policy"), std::string::npos);
  EXPECT_EQ(rendered.err.find("Content Security Policy"), std::string::npos) << rendered.err;
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  const std::string station2 = "line-2 &lt;img src=\"http://127.0.0.1:9/x.png\"&gt;";

  const std::vector<std::pair<std::string, std::string>> totals = {
      {"total-chips", "6"},     {"total-passed", "3"},      {"total-failed", "2"},     {"total-unverified", "1"},
      {"total-yield", "50.0%"}, {"interrupted-count", "1"}, {"given-back-count", "2"}, {"skipped-count", "1"}};
  for (const auto& [id, value] : totals) {
    EXPECT_EQ(TextAfter(dom, "<body>", "id=\"" + id + "\""), value) << id;
  }
  struct RowCase {
    std::string anchor;
    const char* chips;
    const char* passed;
    const char* failed;
    const char* unverified;
  };
  const std::vector<RowCase> rows = {
      {Row("2026-12-15 08:00"), "1", "1", "0", "0"},
      {Row("2026-12-15 09:00"), "3", "1", "2", "0"},
      {Row("2026-12-15 10:00"), "2", "1", "0", "1"},
      {"<table id=\"stations\">", "4", "2", "2", "0"},  // the first station: line-1
      {Row(station2), "2", "1", "0", "1"},
      {Row("line-1") + Row("/dev/hidraw1"), "1", "0", "1", "0"},
      {Row(station2) + Row("/dev/hidraw0"), "1", "1", "0", "0"},
  };
  for (const RowCase& row : rows) {
    EXPECT_EQ(TextAfter(dom, row.anchor, "class=\"chips\""), row.chips) << row.anchor;
    EXPECT_EQ(TextAfter(dom, row.anchor, "class=\"passed\""), row.passed) << row.anchor;
    EXPECT_EQ(TextAfter(dom, row.anchor, "class=\"failed\""), row.failed) << row.anchor;
    EXPECT_EQ(TextAfter(dom, row.anchor, "class=\"unverified\""), row.unverified) << row.anchor;
  }
  EXPECT_EQ(TextAfter(dom, Row("burn"), "class=\"chips\""), "1");
  EXPECT_EQ(TextAfter(dom, Row("verify"), "class=\"chips\""), "1");
  EXPECT_EQ(TextAfter(dom, "<table id=\"interrupted\">", "class=\"code name\""), "00000013");
  EXPECT_EQ(TextAfter(dom, "<table id=\"given-back\">", "class=\"code name\""), "00000012");

  // The chart of the hours was built as SVG: one column part, with its tool tip, per kind of chip in each hour.
  const std::size_t chart = dom.find("<svg id=\"chart-hours\"");
  ASSERT_NE(chart, std::string::npos);
  const std::string svg = dom.substr(chart, dom.find("</svg>", chart) - chart);
  std::size_t parts = 0;
  for (std::size_t at = svg.find("<title>"); at != std::string::npos; at = svg.find("<title>", at + 1)) ++parts;
  EXPECT_EQ(parts, 5U);
}

}  // namespace
}  // namespace quillon
