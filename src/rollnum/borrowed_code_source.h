#pragma once

#include "rollnum/code_source.h"

// A code source lent to a user that wants to own one (a gang takes its source as its own), while the lender keeps
// and outlives it. The window lends its own database source to its gang: a second source under the same station
// name would be a namesake on the database and refused, and the two would not share what each still holds.
namespace quillon {

class BorrowedCodeSource final : public CodeSource {
 public:
  explicit BorrowedCodeSource(CodeSource& lender) : lender_(lender) {}

  bool Refresh(RollnumEngine& box, std::string& refusal) override { return lender_.Refresh(box, refusal); }
  std::optional<RollnumRecord> Reserve(RollnumEngine& box, const CodeClaim& claim) override {
    return lender_.Reserve(box, claim);
  }
  void MarkPassed(RollnumEngine& box, const RollnumRecord& record) override { lender_.MarkPassed(box, record); }
  void MarkFailed(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override {
    lender_.MarkFailed(box, record, failedStep);
  }
  void GiveBack(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override {
    lender_.GiveBack(box, record, failedStep);
  }
  std::vector<RollnumRecord> TakeLeftOver() override { return lender_.TakeLeftOver(); }
  std::vector<RollnumRecord> Outstanding() const override { return lender_.Outstanding(); }
  std::string DisplayName() const override { return lender_.DisplayName(); }
  std::vector<UnrecordedOutcome> SendUnsettled() override { return lender_.SendUnsettled(); }

 private:
  CodeSource& lender_;
};

}  // namespace quillon
