#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "production/journal_record.h"

// What the production journal says about one rolling code: every operation that stamped it into a chip or compared
// a chip against it, oldest first. A chip returned from the field carries its code in its record; this is how it is
// traced back to the station, box, image and verdicts of its production.
namespace quillon {

// One operation of the code's history.
struct CodeHistoryEntry {
  // The operation's last line: the final line when it wrote one (a later final line corrects an interim one, as the
  // give-back after a failed verify does), else its reserved line.
  JournalRecord record;
  // Only the reserved line was written: the station stopped while the chip may have taken the code.
  bool interrupted = false;
  // The sync codes of the line are those the chip carries (or the line names none). A line that names other sync
  // codes stamped the same rolling code with another lot's code lists: it is not this chip's.
  bool syncMatches = true;

  // The verdict to show: "interrupted" for an operation that never wrote its final line.
  std::string Verdict() const { return interrupted ? kVerdictInterrupted : record.verdict; }
};

// The sync codes a chip carries beside its rolling code; nothing for one that is not compared.
struct ChipSyncCodes {
  std::optional<std::uint32_t> sync4;
  std::optional<std::uint32_t> sync3;
};

// The operations of `records` (in file order) whose lines carry `code`, one entry per operation, sorted by their
// time; operations of the same second keep the journal's order.
std::vector<CodeHistoryEntry> CodeHistory(const std::vector<JournalRecord>& records, std::uint32_t code,
                                          const ChipSyncCodes& chip = {});

// True when one entry of `history` is the chip's (its sync codes match): the code was traced to its production.
bool HistoryTracesChip(const std::vector<CodeHistoryEntry>& history);

}  // namespace quillon
