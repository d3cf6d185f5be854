#include "production/code_history.h"

#include <algorithm>
#include <map>

namespace quillon {

namespace {

bool SameOrUnknown(const std::optional<std::uint32_t>& line, const std::optional<std::uint32_t>& chip) {
  return !line || !chip || *line == *chip;
}

}  // namespace

std::vector<CodeHistoryEntry> CodeHistory(const std::vector<JournalRecord>& records, std::uint32_t code,
                                          const ChipSyncCodes& chip) {
  std::vector<CodeHistoryEntry> history;
  // An operation writes up to three lines (reserved, interim, final); its entry stays where its first line was.
  std::map<std::string, std::size_t> entryOfOperation;
  for (const JournalRecord& record : records) {
    if (!record.rollnum || *record.rollnum != code) continue;
    const auto known = entryOfOperation.find(record.operation);
    if (known == entryOfOperation.end()) {
      entryOfOperation.emplace(record.operation, history.size());
      history.push_back(CodeHistoryEntry{record, record.Reserved(), true});
      continue;
    }
    // A reserved line never replaces a final one: the final line is the operation's word on the chip.
    if (record.Reserved()) continue;
    CodeHistoryEntry& entry = history[known->second];
    entry.record = record;
    entry.interrupted = false;
  }
  for (CodeHistoryEntry& entry : history) {
    entry.syncMatches = SameOrUnknown(entry.record.sync4, chip.sync4) && SameOrUnknown(entry.record.sync3, chip.sync3);
  }
  // "YYYY-MM-DD hh:mm:ss" sorts as text in time order.
  std::stable_sort(history.begin(), history.end(),
                   [](const CodeHistoryEntry& a, const CodeHistoryEntry& b) { return a.record.time < b.record.time; });
  return history;
}

bool HistoryTracesChip(const std::vector<CodeHistoryEntry>& history) {
  return std::any_of(history.begin(), history.end(), [](const CodeHistoryEntry& entry) { return entry.syncMatches; });
}

}  // namespace quillon
