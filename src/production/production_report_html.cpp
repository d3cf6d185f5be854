/*
 * Turns finished production statistics into one HTML page and writes it to disk. A single Page
 * object goes from section to section and each appends its lines, so the call order in
 * ProductionReportHtml is the order on the page. Head opens the document and its body;
 * ProductionReportHtml closes both after the last section. The charts are SVG placed at whole
 * pixels, with a table of the same numbers below them. Names and times from the statistics go
 * through HtmlEscaped on their way into the markup.
 */
#include "production/production_report_html.h"

#include <algorithm>

#include "platform/durable_file.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// Nothing may be loaded: no script, style sheet, font, image, frame or form target. The page's own <style> element
// is the one thing it uses, and inline SVG is part of the document, not a load.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

// The fill rules colour the SVG bars and legend squares by class. Table cells carry the same class
// names but keep their text colour, since fill paints only SVG content.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "table{border-collapse:collapse;margin:.5em 0 1.5em}"
    "th,td{border:1px solid #bbb;padding:.2em .6em;text-align:right}"
    "th{background:#f0f0f0}th.name,td.name{text-align:left}"
    "svg{display:block;margin:.5em 0}"
    ".passed{fill:#2e7d32}.failed{fill:#c62828}.unverified{fill:#f9a825}"
    "p.note{color:#555}";

// The page collects its lines here; each ends in CR LF.
class Page {
 public:
  void Line(std::string_view text) {
    text_ += text;
    text_ += "\r\n";
  }
  // Moves the text out, so it is called once, after the last Line.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Gives one decimal, so 29 of 30 chips reads 96.7%. Without chips there is no share, and the dash
// keeps that apart from a real 0.0%.
std::string YieldText(const ChipCounts& counts) {
  const std::optional<double> yield = counts.YieldPercent();
  return yield ? StrFormat("%.1f%%", *yield) : std::string("-");
}

// The cells every count table shares, each with a class that names its number.
std::string CountCells(const ChipCounts& counts) {
  return StrFormat(
      "<td class=\"chips\">%u</td><td class=\"passed\">%u</td><td class=\"failed\">%u</td>"
      "<td class=\"unverified\">%u</td><td class=\"yield\">%s</td>",
      counts.Chips(), counts.passed, counts.failed, counts.unverified, YieldText(counts).c_str());
}

// The headings follow the order of the cells in CountCells; a column added to one must be added to
// the other at the same place.
constexpr const char* kCountHeaders = "<th>chips</th><th>passed</th><th>failed</th><th>unverified</th><th>yield</th>";

// One horizontal bar per row, `value` of `full`, labelled with the row's (escaped) name and its value's text.
struct Bar {
  // Plain text: HorizontalBars escapes it once when drawing, so a label escaped earlier would show
  // its entities as text.
  std::string label;
  double value = 0;
  // Goes into the markup as it is, so it must hold no markup characters; the callers pass a count,
  // a percentage or a dash.
  std::string valueText;
};

// `full` is the value that fills the whole bar width: 100 for yields, the largest count for
// failures. `id` and `title` enter the markup unescaped, so they have to be plain literals, as the
// callers' are.
void HorizontalBars(Page& page, const char* id, const char* title, const std::vector<Bar>& bars, double full) {
  if (bars.empty()) return;
  constexpr int kLabelWidth = 260;
  constexpr int kBarWidth = 360;
  constexpr int kRow = 22;
  const int height = static_cast<int>(bars.size()) * kRow + 8;
  page.Line(
      StrFormat("<svg id=\"%s\" role=\"img\" aria-label=\"%s\" width=\"%d\" height=\"%d\" "
                "xmlns=\"http://www.w3.org/2000/svg\">",
                id, title, kLabelWidth + kBarWidth + 80, height));
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    const int y = static_cast<int>(i) * kRow + 4;
    // Adding 0.5 before the cast rounds to the nearest pixel: 6 of 7 is 308.57 pixels and becomes
    // 309. The test on `full` keeps a zero scale from dividing.
    const int width = full > 0 ? static_cast<int>(bar.value / full * kBarWidth + 0.5) : 0;
    const std::string label = HtmlEscaped(bar.label);
    page.Line(StrFormat("<text x=\"%d\" y=\"%d\" text-anchor=\"end\" font-size=\"12\">%s</text>", kLabelWidth - 6,
                        y + 14, label.c_str()));
    page.Line(
        StrFormat("<rect class=\"passed\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"><title>%s: %s</title>"
                  "</rect>",
                  kLabelWidth, y, width, kRow - 6, label.c_str(), bar.valueText.c_str()));
    page.Line(StrFormat("<text x=\"%d\" y=\"%d\" font-size=\"12\">%s</text>", kLabelWidth + width + 4, y + 14,
                        bar.valueText.c_str()));
  }
  page.Line("</svg>");
}

// Stacked columns per hour: passed at the bottom, then unverified, then failed.
void HourChart(Page& page, const std::vector<KeyedChipCounts>& hours) {
  if (hours.empty()) return;
  // Starting at 1 keeps the division below defined even if every hour had zero chips. The busiest
  // hour sets the scale, so heights compare the hours of one page only.
  unsigned most = 1;
  for (const KeyedChipCounts& hour : hours) most = std::max(most, hour.counts.Chips());
  constexpr int kColumn = 34;
  constexpr int kPlot = 160;
  constexpr int kTop = 20;
  constexpr int kLeft = 10;
  // Four hours need 2 * 10 + 4 * 34 = 156 pixels. The width written is at least 260, because the
  // legend's third entry starts at x 178 however few hours there are.
  const int width = kLeft * 2 + static_cast<int>(hours.size()) * kColumn;
  page.Line(
      StrFormat("<svg id=\"chart-hours\" role=\"img\" aria-label=\"chips per hour\" width=\"%d\" height=\"%d\" "
                "xmlns=\"http://www.w3.org/2000/svg\">",
                std::max(width, 260), kTop + kPlot + 44));
  // The colours' legend under the hours.
  const char* const kinds[] = {"passed", "unverified", "failed"};
  for (int i = 0; i < 3; ++i) {
    const int x = kLeft + i * 84;
    page.Line(
        StrFormat("<rect class=\"%s\" x=\"%d\" y=\"%d\" width=\"10\" height=\"10\"></rect>"
                  "<text x=\"%d\" y=\"%d\" font-size=\"11\">%s</text>",
                  kinds[i], x, kTop + kPlot + 30, x + 14, kTop + kPlot + 39, kinds[i]));
  }
  for (std::size_t i = 0; i < hours.size(); ++i) {
    const KeyedChipCounts& hour = hours[i];
    const int x = kLeft + static_cast<int>(i) * kColumn;
    // In SVG y grows downwards, so the stack begins at the baseline, y 180, and each part moves
    // `bottom` up by its own height before it is drawn.
    int bottom = kTop + kPlot;
    const std::string label = HtmlEscaped(hour.key);
    // This order is the stacking order. The names serve both as CSS class and as tooltip word, so
    // they must stay equal to the classes in kStyle.
    const std::pair<const char*, unsigned> parts[] = {
        {"passed", hour.counts.passed}, {"unverified", hour.counts.unverified}, {"failed", hour.counts.failed}};
    for (const auto& [kind, count] : parts) {
      if (count == 0) continue;
      // With 8 chips in the busiest hour, 3 passed chips give 3 / 8 * 160 = 60 pixels. Parts are
      // rounded one by one, so a full stack can differ from 160 by a pixel.
      const int height = static_cast<int>(static_cast<double>(count) / most * kPlot + 0.5);
      bottom -= height;
      page.Line(
          StrFormat("<rect class=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"><title>%s: %u %s</title>"
                    "</rect>",
                    kind, x + 3, bottom, kColumn - 6, height, label.c_str(), count, kind));
    }
    // After the loop `bottom` is the top of the stack, so the total stands just above it.
    page.Line(StrFormat("<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" font-size=\"11\">%u</text>", x + kColumn / 2,
                        bottom - 4, hour.counts.Chips()));
    // The hour of the day under its column; the table below gives the dates.
    const std::string clock = hour.key.size() >= 16 ? hour.key.substr(11, 2) : hour.key;
    // A key of 16 characters or more gives its two hour digits. A shorter one, which HourOf passes
    // through from a time of another shape, is shown whole, so the text still needs escaping.
    page.Line(StrFormat("<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" font-size=\"11\">%s</text>", x + kColumn / 2,
                        kTop + kPlot + 16, HtmlEscaped(clock).c_str()));
  }
  page.Line("</svg>");
}

void Summary(Page& page, const ProductionStatistics& statistics) {
  const ChipCounts& total = statistics.total;
  page.Line("<table id=\"summary\">");
  const std::pair<const char*, std::string> rows[] = {
      {"chips", StrFormat("<td id=\"total-chips\">%u</td>", total.Chips())},
      {"passed", StrFormat("<td id=\"total-passed\">%u</td>", total.passed)},
      {"failed", StrFormat("<td id=\"total-failed\">%u</td>", total.failed)},
      {"burnt without a verify", StrFormat("<td id=\"total-unverified\">%u</td>", total.unverified)},
      {"yield", StrFormat("<td id=\"total-yield\">%s</td>", YieldText(total).c_str())},
      {"interrupted codes", StrFormat("<td id=\"interrupted-count\">%zu</td>", statistics.interrupted.size())},
      {"given-back codes", StrFormat("<td id=\"given-back-count\">%zu</td>", statistics.givenBack.size())},
      {"journal lines read", StrFormat("<td id=\"records\">%zu</td>", statistics.records)},
  };
  for (const auto& [name, cell] : rows)
    page.Line(StrFormat("<tr><th class=\"name\">%s</th>%s</tr>", name, cell.c_str()));
  page.Line("</table>");
}

void HourSection(Page& page, const ProductionStatistics& statistics) {
  page.Line("<h2>Chips per hour</h2>");
  if (statistics.hours.empty()) {
    page.Line("<p class=\"note\">No chips.</p>");
    return;
  }
  HourChart(page, statistics.hours);
  page.Line(StrFormat("<table id=\"hours\"><tr><th class=\"name\">hour</th>%s</tr>", kCountHeaders));
  for (const KeyedChipCounts& hour : statistics.hours) {
    page.Line(StrFormat("<tr><th class=\"name\">%s</th>%s</tr>", HtmlEscaped(hour.key).c_str(),
                        CountCells(hour.counts).c_str()));
  }
  page.Line("</table>");
}

// A row without chips gets a bar of zero length, but its text is the dash from YieldText, so it
// does not read as a yield of 0.0%.
std::vector<Bar> YieldBars(const std::vector<std::pair<std::string, ChipCounts>>& rows) {
  std::vector<Bar> bars;
  for (const auto& [label, counts] : rows) {
    bars.push_back(Bar{label, counts.YieldPercent().value_or(0), YieldText(counts)});
  }
  return bars;
}

void StationSection(Page& page, const ProductionStatistics& statistics) {
  page.Line("<h2>Yield per station</h2>");
  std::vector<std::pair<std::string, ChipCounts>> rows;
  for (const KeyedChipCounts& station : statistics.stations) rows.emplace_back(station.key, station.counts);
  HorizontalBars(page, "chart-stations", "yield per station", YieldBars(rows), 100);
  page.Line(StrFormat("<table id=\"stations\"><tr><th class=\"name\">station</th>%s</tr>", kCountHeaders));
  for (const KeyedChipCounts& station : statistics.stations) {
    page.Line(StrFormat("<tr><th class=\"name\">%s</th>%s</tr>", HtmlEscaped(station.key).c_str(),
                        CountCells(station.counts).c_str()));
  }
  page.Line("</table>");
}

void BoxSection(Page& page, const ProductionStatistics& statistics) {
  page.Line("<h2>Yield per box</h2>");
  std::vector<std::pair<std::string, ChipCounts>> rows;
  // A box name is unique only within its station, so the chart's single label joins both; the
  // table keeps them in two columns.
  for (const BoxChipCounts& box : statistics.boxes) rows.emplace_back(box.station + " " + box.box, box.counts);
  HorizontalBars(page, "chart-boxes", "yield per box", YieldBars(rows), 100);
  page.Line(StrFormat("<table id=\"boxes\"><tr><th class=\"name\">station</th><th class=\"name\">box</th>%s</tr>",
                      kCountHeaders));
  for (const BoxChipCounts& box : statistics.boxes) {
    page.Line(StrFormat("<tr><th class=\"name\">%s</th><th class=\"name\">%s</th>%s</tr>",
                        HtmlEscaped(box.station).c_str(), HtmlEscaped(box.box).c_str(),
                        CountCells(box.counts).c_str()));
  }
  page.Line("</table>");
}

void FailureSection(Page& page, const ProductionStatistics& statistics) {
  page.Line("<h2>Failures by step</h2>");
  if (statistics.failuresByStep.empty()) {
    page.Line("<p class=\"note\">No chip failed.</p>");
    return;
  }
  std::vector<Bar> bars;
  unsigned most = 0;
  for (const StepFailures& step : statistics.failuresByStep) {
    bars.push_back(Bar{step.step, static_cast<double>(step.chips), StrFormat("%u", step.chips)});
    // The largest count is searched for, not taken from the first row, so the scale does not
    // depend on the list's order. Counts of 8 and 2 give bars of 360 and 90 pixels.
    most = std::max(most, step.chips);
  }
  HorizontalBars(page, "chart-failures", "failures by step", bars, most);
  page.Line("<table id=\"failures\"><tr><th class=\"name\">first failed step</th><th>chips</th></tr>");
  for (const StepFailures& step : statistics.failuresByStep) {
    page.Line(StrFormat("<tr><th class=\"name\">%s</th><td class=\"chips\">%u</td></tr>",
                        HtmlEscaped(step.step).c_str(), step.chips));
  }
  page.Line("</table>");
}

// Serves both code lists, which differ in id, heading and the sentence shown when empty. Those
// three go into the markup unescaped and must be plain literals; the text fields of each use are
// escaped one by one.
void CodeSection(Page& page, const char* id, const char* title, const char* none, const std::vector<CodeUse>& uses) {
  page.Line(StrFormat("<h2>%s</h2>", title));
  if (uses.empty()) {
    page.Line(StrFormat("<p class=\"note\">%s</p>", none));
    return;
  }
  page.Line(
      StrFormat("<table id=\"%s\"><tr><th class=\"name\">rolling code</th><th class=\"name\">time</th>"
                "<th class=\"name\">station</th><th class=\"name\">operation</th><th class=\"name\">verdict</th>"
                "</tr>",
                id));
  for (const CodeUse& use : uses) {
    // The code is padded to eight hexadecimal digits, so 1A2B reads 00001A2B and the column lines
    // up.
    page.Line(
        StrFormat("<tr><td class=\"code name\">%08X</td><td class=\"name\">%s</td><td class=\"name\">%s</td>"
                  "<td class=\"name\">%s</td><td class=\"name\">%s</td></tr>",
                  use.code, HtmlEscaped(use.time).c_str(), HtmlEscaped(use.station).c_str(),
                  HtmlEscaped(use.operation).c_str(), HtmlEscaped(use.verdict).c_str()));
  }
  page.Line("</table>");
}

void Head(Page& page, const ProductionStatistics& statistics, const ProductionReportSource& source) {
  page.Line("<!DOCTYPE html>");
  page.Line("<html lang=\"en\">");
  page.Line("<head>");
  page.Line("<meta charset=\"utf-8\">");
  // Has to stand before the style element and the body, because a policy given in a meta element
  // does not cover what precedes it.
  page.Line(StrFormat("<meta http-equiv=\"Content-Security-Policy\" content=\"%s\">", kContentSecurityPolicy));
  page.Line("<title>Quillon production report</title>");
  page.Line(StrFormat("<style>%s</style>", kStyle));
  page.Line("</head>");
  page.Line("<body>");
  page.Line("<h1>Production report</h1>");
  page.Line(StrFormat("<p>Journal: <span id=\"source\">%s</span><br>", HtmlEscaped(source.journal).c_str()));
  page.Line(StrFormat("Since: <span id=\"since\">%s</span><br>",
                      statistics.since.empty() ? "the first record" : HtmlEscaped(statistics.since).c_str()));
  // Both times are empty when no record was counted, and the line is then left out.
  if (!statistics.firstTime.empty()) {
    page.Line(StrFormat("Records from %s to %s<br>", HtmlEscaped(statistics.firstTime).c_str(),
                        HtmlEscaped(statistics.lastTime).c_str()));
  }
  page.Line(StrFormat("Written %s</p>", HtmlEscaped(source.generatedAt).c_str()));
  if (!source.skipped.empty()) {
    page.Line(StrFormat("<p class=\"note\">Journal lines skipped: <span id=\"skipped-count\">%zu</span></p>",
                        source.skipped.size()));
    page.Line("<ul id=\"skipped\">");
    for (const std::string& line : source.skipped) page.Line("<li>" + HtmlEscaped(line) + "</li>");
    page.Line("</ul>");
  }
}

}  // namespace

// Works in one pass over the input, so an ampersand it has just written is not escaped again;
// escaping the same text twice would turn < into &amp;lt;. The bytes of a multi-byte UTF-8
// character match no case and pass unchanged.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The sections only read the statistics and append to the page, so they can change places, but
// Head must stay first and the two closing lines last.
std::string ProductionReportHtml(const ProductionStatistics& statistics, const ProductionReportSource& source) {
  Page page;
  Head(page, statistics, source);
  Summary(page, statistics);
  HourSection(page, statistics);
  StationSection(page, statistics);
  BoxSection(page, statistics);
  FailureSection(page, statistics);
  CodeSection(page, "interrupted", "Interrupted codes", "No operation was interrupted.", statistics.interrupted);
  CodeSection(page, "given-back", "Given-back codes", "No code was given back.", statistics.givenBack);
  page.Line("</body>");
  page.Line("</html>");
  return page.Take();
}

bool WriteProductionReport(const std::filesystem::path& path, const ProductionStatistics& statistics,
                           const ProductionReportSource& source, std::string& error) {
  // The page is complete in memory before the write begins.
  return WriteFileDurably(path, ProductionReportHtml(statistics, source), &error);
}

}  // namespace quillon
