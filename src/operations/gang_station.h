#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/range_fields.h"
#include "operations/device_operations.h"
#include "operations/gang.h"
#include "operations/operation_fields.h"
#include "platform/code_page.h"
#include "platform/operation_log.h"
#include "platform/settings_store.h"
#include "rollnum/rollnum_view.h"

// One box of a gang with everything a window holds for one box: its log, image, fields, rolling-code engine and
// device operations. Only the box's own thread touches it while a cycle runs.
namespace quillon {

class GangStation {
 public:
  GangStation(std::size_t index, const GangBox& box, const GangServices& services, std::mutex& outputLock,
              std::mutex& journalLock, CodeSource& codes);
  GangStation(const GangStation&) = delete;
  GangStation& operator=(const GangStation&) = delete;

  bool Prepare(const GangSettings& settings, std::string& refusal);
  GangChipResult RunChip(const GangSettings& settings, const GangListener& listener);

  const std::string& Label() const { return label_; }
  const OperationLog& Log() const { return log_; }

 private:
  // Console lines and message boxes of this box, prefixed with its label, one at a time across the gang.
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

   private:
    GangStation& station_;
  };
  class BoxProgress final : public ProgressSink {
   public:
    BoxProgress(GangStation& station) : station_(station) {}
    void SetPosition(int percent) override;

   private:
    GangStation& station_;
  };
  // The shared code source, watched: which code this box's chip carries now.
  class BoxCodes final : public CodeSource {
   public:
    BoxCodes(CodeSource& shared) : shared_(shared) {}
    bool Refresh(RollnumEngine& box, std::string& refusal) override { return shared_.Refresh(box, refusal); }
    std::optional<RollnumRecord> Reserve(RollnumEngine& box, const CodeClaim& claim) override;
    void MarkPassed(const RollnumRecord& record) override { shared_.MarkPassed(record); }
    void MarkFailed(const RollnumRecord& record, const std::string& failedStep) override {
      shared_.MarkFailed(record, failedStep);
    }
    void GiveBack(const RollnumRecord& record) override;
    std::vector<RollnumRecord> TakeLeftOver() override { return shared_.TakeLeftOver(); }
    std::vector<RollnumRecord> Outstanding() const override { return shared_.Outstanding(); }

    std::optional<std::uint32_t> onChip;

   private:
    CodeSource& shared_;
  };

  std::string Prefixed(std::string_view text) const;

  std::size_t index_;
  std::string label_;
  GangServices services_;
  std::mutex& outputLock_;
  const GangListener* listener_ = nullptr;  // while a cycle runs
  BoxConsole console_{*this};
  BoxPrompter prompter_{*this};
  BoxProgress progress_{*this};
  BoxCodes codes_;
  OperationLog log_;
  CodePage codePage_;
  ImageBuffer image_;
  NullGridView grid_;
  PlainRangeFields range_;
  PlainOperationFields fields_;
  PlainRollnumView rollnumView_;
  MemorySettingsStore settings_;
  RollnumEngine rollnum_;
  DeviceOperations operations_;
};

}  // namespace quillon
