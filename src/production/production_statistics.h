#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "production/journal_check.h"
#include "production/journal_record.h"

// What an engineer asks of a day's production: how many chips each hour made, the yield of every station and every
// box, the steps chips failed in, and the codes whose operation never finished or that went back unused. Computed
// from journal records (a station's CSV journal, or the code database read as one) with the rules the station's
// tally counts by: an operation counts when it reached a chip, and a verify that follows an unverified burn on the
// same box is that chip's verify, not a second chip.
namespace quillon {

struct ChipCounts {
  unsigned passed = 0;      // chips verified good
  unsigned failed = 0;      // chips that failed a step
  unsigned unverified = 0;  // chips burnt without a verify

  unsigned Chips() const { return passed + failed + unverified; }
  // The share of the chips verified good, in percent; nothing without chips. An unverified chip is not known to
  // be good, so it lowers the yield.
  std::optional<double> YieldPercent() const;
  bool operator==(const ChipCounts&) const = default;
};

// The chips of one hour ("YYYY-MM-DD hh:00") or of one station.
struct KeyedChipCounts {
  std::string key;
  ChipCounts counts;
};

// The chips of one box: its path (or emulated box folder) is only unique on its own station.
struct BoxChipCounts {
  std::string station;
  std::string box;
  ChipCounts counts;
};

// Chips whose first failed step was `step` ("burn", "verify", ...).
struct StepFailures {
  std::string step;
  unsigned chips = 0;
};

struct ProductionStatistics {
  std::string since;        // the earliest record time counted; empty: the whole journal
  std::size_t records = 0;  // journal lines at or after `since`
  std::string firstTime;    // the earliest and latest of their times; empty without any
  std::string lastTime;
  ChipCounts total;
  std::vector<KeyedChipCounts> hours;        // every hour with a chip, earliest first
  std::vector<KeyedChipCounts> stations;     // by station name
  std::vector<BoxChipCounts> boxes;          // by station, then box
  std::vector<StepFailures> failuresByStep;  // most failures first, then by step name
  std::vector<CodeUse> interrupted;          // codes reserved by an operation that wrote no final line
  std::vector<CodeUse> givenBack;            // codes given back (verdict "skipped": left unused by a gang run)
};

// "YYYY-MM-DD hh:mm:ss" as it is, or "YYYY-MM-DD" as the start of that day; nothing for any other text (or a date
// that does not exist).
[[nodiscard]] std::optional<std::string> ParseSinceTime(std::string_view text);

// The statistics of the records (in journal order) whose time is `since` or later (journal times compare as text);
// an empty `since` takes them all.
ProductionStatistics ComputeProductionStatistics(const std::vector<JournalRecord>& records, const std::string& since);

}  // namespace quillon
