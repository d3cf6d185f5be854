#include "production/production_statistics.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "production/station_tally.h"

namespace quillon {

namespace {

// Adds `delta` chips (-1 takes one back) to the counter of `count`.
void AddChips(ChipCounts& counts, ChipCount count, int delta) {
  unsigned& counter = count == ChipCount::Passed   ? counts.passed
                      : count == ChipCount::Failed ? counts.failed
                                                   : counts.unverified;
  counter = static_cast<unsigned>(static_cast<int>(counter) + delta);
}

// The hour a record's chip is counted in.
std::string HourOf(const std::string& time) { return time.size() >= 13 ? time.substr(0, 13) + ":00" : time; }

// The step a failed verdict names ("failed at verify" -> "verify"); the first failed step for a verdict of another
// shape.
std::string FailedStepOf(const JournalRecord& record) {
  const std::string_view prefix = kVerdictFailedAt;
  if (record.verdict.starts_with(prefix)) return record.verdict.substr(prefix.size());
  for (const JournalStep& step : record.steps) {
    if (!step.ok) return step.name;
  }
  return record.verdict;
}

// Counts chips into every grouping at once, so that a verify taking back an unverified burn corrects all of them.
class ChipCounter {
 public:
  void Count(const JournalRecord& record) {
    const ChipCount count = ChipCountOf(record);
    if (count == ChipCount::None) return;
    const std::pair<std::string, std::string> box{record.station, record.programmer};
    const auto burn = unverifiedBurns_.find(box);
    if (burn != unverifiedBurns_.end()) {
      if (record.kind == "verify" && VerifiesBurn(record, burn->second)) Apply(burn->second, ChipCount::Unverified, -1);
      unverifiedBurns_.erase(burn);
    }
    Apply(record, count, +1);
    if (count == ChipCount::Failed) ++failures_[FailedStepOf(record)];
    if (count == ChipCount::Unverified) unverifiedBurns_.insert_or_assign(box, record);
  }

  void Into(ProductionStatistics& statistics) const {
    statistics.total = total_;
    // A group can be left without chips when a verify in a later hour took back its one unverified burn.
    for (const auto& [hour, counts] : hours_) {
      if (counts.Chips() > 0) statistics.hours.push_back({hour, counts});
    }
    for (const auto& [station, counts] : stations_) statistics.stations.push_back({station, counts});
    for (const auto& [box, counts] : boxes_) statistics.boxes.push_back({box.first, box.second, counts});
    for (const auto& [step, chips] : failures_) statistics.failuresByStep.push_back({step, chips});
    std::stable_sort(statistics.failuresByStep.begin(), statistics.failuresByStep.end(),
                     [](const StepFailures& a, const StepFailures& b) { return a.chips > b.chips; });
  }

 private:
  void Apply(const JournalRecord& record, ChipCount count, int delta) {
    AddChips(total_, count, delta);
    AddChips(hours_[HourOf(record.time)], count, delta);
    AddChips(stations_[record.station], count, delta);
    AddChips(boxes_[{record.station, record.programmer}], count, delta);
  }

  ChipCounts total_;
  std::map<std::string, ChipCounts> hours_;
  std::map<std::string, ChipCounts> stations_;
  std::map<std::pair<std::string, std::string>, ChipCounts> boxes_;
  std::map<std::string, unsigned> failures_;
  // Per box of a station: the burn counted last as unverified, while no other operation of that box came after it.
  std::map<std::pair<std::string, std::string>, JournalRecord> unverifiedBurns_;
};

}  // namespace

std::optional<double> ChipCounts::YieldPercent() const {
  if (Chips() == 0) return std::nullopt;
  return 100.0 * passed / Chips();
}

std::optional<std::string> ParseSinceTime(std::string_view text) {
  const std::string time = text.size() == 10 ? std::string(text) + " 00:00:00" : std::string(text);
  const std::optional<LocalDateTime> parsed = ParseJournalTime(time);
  if (!parsed) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year(parsed->year), month(static_cast<unsigned>(parsed->month)),
                            day(static_cast<unsigned>(parsed->day))};
  if (!date.ok() || parsed->hour > 23 || parsed->minute > 59 || parsed->second > 59) return std::nullopt;
  return time;
}

ProductionStatistics ComputeProductionStatistics(const std::vector<JournalRecord>& records, const std::string& since) {
  ProductionStatistics statistics;
  statistics.since = since;
  // Both lines of one operation carry the time it began, so the cut never parts a reservation from its end.
  std::vector<JournalRecord> counted;
  for (const JournalRecord& record : records) {
    if (record.time >= since) counted.push_back(record);
  }
  statistics.records = counted.size();
  for (const JournalRecord& record : counted) {
    if (statistics.firstTime.empty() || record.time < statistics.firstTime) statistics.firstTime = record.time;
    if (record.time > statistics.lastTime) statistics.lastTime = record.time;
  }
  // An operation may write more than one final line (the automatic sequence's give-back); its last one counts.
  std::map<std::string, std::size_t> lastFinal;
  for (std::size_t i = 0; i < counted.size(); ++i) {
    if (!counted[i].Reserved()) lastFinal[counted[i].operation] = i;
  }
  ChipCounter counter;
  for (std::size_t i = 0; i < counted.size(); ++i) {
    if (!counted[i].Reserved() && lastFinal[counted[i].operation] == i) counter.Count(counted[i]);
  }
  counter.Into(statistics);
  // The codes come from the journal check itself, so both tell the same story; the range does not matter here.
  JournalCheck check = CheckJournal(counted, CodeRangeState{});
  statistics.interrupted = std::move(check.interrupted);
  statistics.givenBack = std::move(check.givenBack);
  statistics.givenBack.insert(statistics.givenBack.end(), check.skipped.begin(), check.skipped.end());
  std::stable_sort(statistics.givenBack.begin(), statistics.givenBack.end(),
                   [](const CodeUse& a, const CodeUse& b) { return a.time < b.time; });
  return statistics;
}

}  // namespace quillon
