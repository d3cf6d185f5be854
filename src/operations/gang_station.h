#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/range_fields.h"
#include "image/search_fill_view.h"
#include "operations/gang_chip_progress.h"
#include "operations/gang_types.h"
#include "operations/operation_fields.h"
#include "operations/workbench.h"
#include "platform/settings_store.h"
#include "rollnum/rollnum_view.h"

// One box of a gang: the box's Workbench (its log, rolling-code engine and device operations) and what a window
// would hand a Workbench for one box: the image, the fields and views, a settings store of its own, and a console,
// prompter and progress bar that pass on to the gang's, marked with the box. Only the box's own thread touches it
// while a cycle runs.
namespace quillon {

class GangStation {
 public:
  GangStation(std::size_t index, const GangBox& box, const GangServices& services, const GangLocks& locks,
              CodeSource& codes);
  GangStation(const GangStation&) = delete;
  GangStation& operator=(const GangStation&) = delete;

  bool Prepare(const GangSettings& settings, std::string& refusal);
  GangChipResult RunChip(const GangSettings& settings, const GangListener& listener);

  const std::string& Label() const { return label_; }
  const std::string& LogText() const { return bench_->Log().Text(); }

 private:
  // Console lines and message boxes of this box, prefixed with its label, one at a time across the gang; questions
  // one at a time too, but apart, so that a box waiting for the operator's answer holds up no other box's lines.
  class BoxConsole final : public Console {
   public:
    BoxConsole(GangStation& station) : station_(station) {}
    void Print(std::string_view text) override;

   private:
    GangStation& station_;
  };
  class BoxPrompter final : public Prompter {
   public:
    BoxPrompter(GangStation& station) : station_(station) {}
    void ShowMessage(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    bool AskOkCancel(std::string_view text) override;
    bool AskOkCancelWarning(std::string_view text) override;

   private:
    GangStation& station_;
  };
  class BoxProgress final : public ProgressSink {
   public:
    BoxProgress(GangStation& station) : station_(station) {}
    void SetPosition(int percent) override;
    void StartChip() { chip_.Reset(); }

   private:
    GangStation& station_;
    GangChipProgress chip_;  // the listener hears the chip's position, not the single transfer's
  };
  // The shared code source, watched: which code this box's chip carries now.
  class BoxCodes final : public CodeSource {
   public:
    BoxCodes(CodeSource& shared) : shared_(shared) {}
    bool Refresh(RollnumEngine& box, std::string& refusal) override { return shared_.Refresh(box, refusal); }
    std::optional<RollnumRecord> Reserve(RollnumEngine& box, const CodeClaim& claim) override;
    void MarkPassed(RollnumEngine& box, const RollnumRecord& record) override { shared_.MarkPassed(box, record); }
    void MarkFailed(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override {
      shared_.MarkFailed(box, record, failedStep);
    }
    void GiveBack(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override;
    std::vector<RollnumRecord> TakeLeftOver() override { return shared_.TakeLeftOver(); }
    std::vector<RollnumRecord> Outstanding() const override { return shared_.Outstanding(); }
    std::string DisplayName() const override { return shared_.DisplayName(); }
    std::vector<UnrecordedOutcome> SendUnsettled() override { return shared_.SendUnsettled(); }

    std::optional<std::uint32_t> onChip;
    std::optional<std::uint32_t> givenBack;  // the code the chip took last and gave back

   private:
    CodeSource& shared_;
  };

  std::string Prefixed(std::string_view text) const;

  // Builds the box's Workbench afresh with the code page of the CP files, its log reporting to the listener.
  void BuildWorkbench(const CodePage& codePage);

  std::size_t index_;
  std::string label_;
  HidTransport& transport_;
  GangServices services_;
  GangLocks locks_;
  const GangListener* listener_ = nullptr;  // while a cycle runs
  BoxConsole console_{*this};
  BoxPrompter prompter_{*this};
  BoxProgress progress_{*this};
  BoxCodes codes_;
  ImageBuffer image_;
  NullGridView grid_;
  PlainRangeFields range_;
  PlainOperationFields fields_;
  PlainRollnumView rollnumView_;
  PlainSearchFillView searchFill_;
  MemorySettingsStore settings_;
  std::optional<Workbench> bench_;  // always built; built again when a cycle's code page differs
};

}  // namespace quillon
