#pragma once

#include <deque>
#include <map>
#include <mutex>

#include "rollnum/code_source.h"

// The CP files as the code source of every box of one process. CP_Config_File2.txt stays the lasting store of the
// next code: each reservation takes the CP directory's lock (so other stations on the directory wait for it, not
// for a whole chip), reads the file again into the reserving box's engine and writes the code after it, flushed,
// before the record goes out. An in-process mutex lets one box at a time do so.
//
// A code given back cannot go back into the file once another box reserved a later code; it is kept here and the
// next reservation of this process takes it first (lowest first), so codes stay dense. Given-back codes that no
// chip took by the end are handed to the caller (TakeLeftOver), which records them as skipped: the file lies beyond
// them, so they are never handed out again.
namespace quillon {

class CpFileCodeSource final : public CodeSource {
 public:
  CpFileCodeSource() = default;

  bool Refresh(RollnumEngine& box, std::string& refusal) override;
  std::optional<RollnumRecord> Reserve(RollnumEngine& box, const CodeClaim& claim) override;
  void MarkPassed(RollnumEngine& box, const RollnumRecord& record) override;
  void MarkFailed(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override;
  void GiveBack(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override;
  std::vector<RollnumRecord> TakeLeftOver() override;
  std::vector<RollnumRecord> Outstanding() const override;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, RollnumRecord> givenBack_;    // by code, lowest first
  std::map<std::uint32_t, RollnumRecord> outstanding_;  // reserved, not yet marked or given back
};

}  // namespace quillon
