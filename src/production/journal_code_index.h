#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "production/journal_check.h"
#include "production/journal_record.h"

// Which codes a journal records as used: reserved, or on a chip whose code was not given back afterwards. Only
// the last thing that happened to a code counts, as in the journal check: a code given back (or skipped at the end
// of a gang run) is free again and may rightly come back to this station.
namespace quillon {

// Codes whose last event in `records` (file order) leaves them used, each with the line that used it last. Events
// count per operation: one operation giving a code back leaves it used by another that holds it too.
std::map<std::uint32_t, CodeUse> UsedCodes(const std::vector<JournalRecord>& records);

// The used codes of one journal file, kept up to date cheaply while a station runs: the file is read whole once,
// then only what was appended since (by this process or by another one on the same journal). A torn last line waits
// until its line end is there.
class JournalCodeIndex {
 public:
  explicit JournalCodeIndex(std::filesystem::path journal) : journal_(std::move(journal)) {}

  // Reads the lines appended since the last call (the whole file at first, and again when it was replaced by a
  // shorter one). A missing file holds no code. False, with the reason in `error`, when the file cannot be read.
  [[nodiscard]] bool Update(std::string& error);
  // The line that used `code` last, when the journal records it as used.
  [[nodiscard]] std::optional<CodeUse> UsedBy(std::uint32_t code) const;
  const std::filesystem::path& Path() const { return journal_; }

 private:
  std::filesystem::path journal_;
  std::uint64_t readUpTo_ = 0;                          // bytes of the file taken in: complete lines only
  std::map<std::uint32_t, std::vector<CodeUse>> used_;  // every operation holding the code, latest last
};

}  // namespace quillon
