#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "production/journal_record.h"

// Several journals read together: the CSV journals of the stations and the code database read as a journal. Each
// proves on its own that it put no code on two chips; only together do they show a code that two places used (a
// station that burnt from the CP files of a range moved into the database, a database restored from an older
// backup handing out codes again) or a code a station used that the database will still hand out.
namespace quillon {

struct JournalPlace {
  std::string name;  // how the report names it: a journal file, or "database <URL without password>"
  std::vector<JournalRecord> records;
};

// The range a place hands out codes from (the database): codes at and above `next` are still to come.
struct OwnedRange {
  std::size_t place = 0;  // index into the places
  std::uint32_t rollnumMin = 0;
  std::uint32_t rollnumMax = 0;
  std::uint64_t next = 0;
};

struct CodeClash {
  std::uint32_t code = 0;
  std::vector<std::string> places;  // one line per place: "<place>: <time> <station> <operation> <verdict>"
};

struct CrossCheck {
  std::vector<CodeClash> clashes;  // by code
  bool Ok() const { return clashes.empty(); }
};

// A code clashes when places used it in different operations (the same operation is one chip written in two
// journals: a database station's CSV line and its database row), or when a place used a code of `owner`'s range
// that the owner will still hand out (at or above its next code, or given back there).
[[nodiscard]] CrossCheck CrossCheckJournals(const std::vector<JournalPlace>& places,
                                            const std::optional<OwnedRange>& owner);

// The report: English, one block per clash, ending with "cross-check: ok" or "cross-check: FAILED".
std::string FormatCrossCheck(const CrossCheck& check);

}  // namespace quillon
