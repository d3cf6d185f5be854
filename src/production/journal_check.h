#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "production/journal_record.h"

// Proves from the production journal that no rolling code reached two good chips, and that CP_Config_File2.txt
// will not hand out a code that a chip may already carry.
namespace quillon {

// What CP_Config_File2.txt says; nothing known when it could not be read.
struct CodeRangeState {
  std::uint32_t rollnumMin = 0;
  std::uint32_t rollnumMax = 0;
  std::uint32_t nextRollnum = 0;
};

struct CodeUse {
  std::uint32_t code = 0;
  std::string operation;
  std::string time;
  std::string station;
  std::string verdict;
};

// Codes first to last, both included.
struct CodeSpan {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool operator==(const CodeSpan&) const = default;
};

struct JournalCheck {
  std::size_t passedChips = 0;               // chips that passed with a code
  std::vector<std::uint32_t> duplicates;     // codes on more than one passed chip
  std::vector<CodeUse> duplicateUses;        // every passed chip of those codes
  std::vector<CodeUse> unverified;           // passed chips whose record was never verified
  std::vector<CodeUse> interrupted;          // codes reserved by an operation that never finished
  std::vector<CodeUse> failed;               // codes on chips that failed (used up, scrap)
  std::vector<CodeUse> givenBack;            // codes given back: their chip carries none
  std::vector<CodeUse> skipped;              // codes given back in a gang run and left unused at its end
  std::uint64_t unrecorded = 0;              // codes below "Next rollnum" with no line at all
  std::vector<CodeSpan> unrecordedSpans;     // the same codes, as runs of consecutive codes in rising order
  std::optional<std::uint32_t> highestUsed;  // the highest code a chip may carry (given-back codes aside)
  bool fileBehind = false;                   // "Next rollnum" is not beyond every such code

  // True when no code is on two passed chips and the file lies beyond every used code.
  bool Ok() const { return duplicates.empty() && !fileBehind; }
};

// The reserved lines whose operation wrote no final line: the station stopped while the chip may carry the code.
std::vector<const JournalRecord*> InterruptedReservations(const std::vector<JournalRecord>& records);

// Checks `records` (in file order) against the file's state.
JournalCheck CheckJournal(const std::vector<JournalRecord>& records, const CodeRangeState& file);

// The report quillon-cli prints: one line per finding, English, ending with "result: ok" or "result: FAILED".
std::string FormatJournalCheck(const JournalCheck& check, const CodeRangeState& file);

}  // namespace quillon
