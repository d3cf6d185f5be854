#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "production/production_statistics.h"

// The production statistics as one HTML page an engineer opens in any browser, also on a computer without network:
// everything it shows is in the file (styles inline, charts as inline SVG), and its Content-Security-Policy forbids
// loading anything, so a page passed around cannot call out. Every text that comes from the journal (station names,
// box paths, operation ids) is escaped: the journal is written by stations and the code database, not by this page.
namespace quillon {

// Where the numbers came from and what the reader skipped, shown in the page's head.
struct ProductionReportSource {
  std::string journal;               // the journal file, or the code database's server
  std::string generatedAt;           // "YYYY-MM-DD hh:mm:ss"
  std::vector<std::string> skipped;  // "line N: ..." for every journal line the reader skipped
};

// `text` with &, <, >, " and ' written as entities, for element content and quoted attribute values alike.
std::string HtmlEscaped(std::string_view text);

// The whole page, lines ending in CR LF like the tool's other files.
std::string ProductionReportHtml(const ProductionStatistics& statistics, const ProductionReportSource& source);

// Writes the page to `path` through a durable write: a failed write leaves the file as it was. False with the
// system's reason in `error`.
[[nodiscard]] bool WriteProductionReport(const std::filesystem::path& path, const ProductionStatistics& statistics,
                                         const ProductionReportSource& source, std::string& error);

}  // namespace quillon
