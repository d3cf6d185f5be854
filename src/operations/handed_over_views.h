#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "image/grid_view.h"
#include "image/range_fields.h"
#include "image/search_fill_view.h"
#include "operations/operation_fields.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/thread_hand_over.h"
#include "rollnum/rollnum_view.h"

// The views a Workbench reports to, reached from a worker thread: each call is handed to the thread that owns the
// views (thread_hand_over.h), so that a window's controls are touched from the window's thread only while its
// operation runs elsewhere. What only shows something (a text, a progress position, a console line) is posted and
// the worker goes on; what reads a field or asks the operator waits for the answer. Texts are copied before they
// are posted. Called on the owning thread, every call goes straight through.
namespace quillon {

class HandedOverRangeFields final : public RangeFields {
 public:
  HandedOverRangeFields(RangeFields& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  std::string StartAddressText() override;
  void SetStartAddressText(const std::string& text) override;
  std::string LengthText() override;
  void SetLengthText(const std::string& text) override;
  bool LengthIsHex() override;
  void SetLengthIsHex(bool hex) override;

 private:
  RangeFields& inner_;
  ThreadHandOver& calls_;
};

class HandedOverGridView final : public GridView {
 public:
  HandedOverGridView(GridView& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  // Waits: the edit's byte must be in the buffer before the operation reads it.
  void EndEdit(bool commit) override;
  void RefreshCells(std::uint32_t start, std::uint32_t count) override;
  void EnsureVisible(std::uint32_t address) override;
  void HighlightRange(std::uint32_t first, std::uint32_t last) override;
  void ClearHighlight() override;

 private:
  GridView& inner_;
  ThreadHandOver& calls_;
};

class HandedOverOperationFields final : public OperationFields {
 public:
  HandedOverOperationFields(OperationFields& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  bool VerifySkipChecked() override;
  std::string SkipFirstText() override;
  std::string SkipLastText() override;
  std::string EraseRangeText() override;
  bool EraseAllChecked() override;
  std::string ChipTypeEntry() override;
  void SelectChipTypeEntry(const std::string& entry) override;

 private:
  OperationFields& inner_;
  ThreadHandOver& calls_;
};

class HandedOverRollnumView final : public RollnumView {
 public:
  HandedOverRollnumView(RollnumView& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  std::string NextRollnumText() override;
  void SetNextRollnumText(std::string_view text) override;
  void SetSync4Text(std::string_view text) override;
  void SetSync3Text(std::string_view text) override;
  void SetReservedText(std::string_view text) override;
  void SetBurningCaption(std::string_view caption) override;

 private:
  RollnumView& inner_;
  ThreadHandOver& calls_;
};

class HandedOverSearchFillView final : public SearchFillView {
 public:
  HandedOverSearchFillView(SearchFillView& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  std::string FindText() override;
  void SetFindText(const std::string& text) override;
  bool ClearFindEntryChosen() override;
  void AddFindEntry(const std::string& text) override;
  std::string FillValueText() override;
  bool UsedCellsChecked() override;

 private:
  SearchFillView& inner_;
  ThreadHandOver& calls_;
};

// The owning thread paints the bar itself as soon as it is free, so Repaint has nothing to hurry off it.
class HandedOverProgress final : public ProgressSink {
 public:
  HandedOverProgress(ProgressSink& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  void SetPosition(int percent) override;
  void Repaint() override;

 private:
  ProgressSink& inner_;
  ThreadHandOver& calls_;
};

// Every box waits for the operator, as a modal box does.
class HandedOverPrompter final : public Prompter {
 public:
  HandedOverPrompter(Prompter& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  void ShowMessage(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;
  bool AskOkCancel(std::string_view text) override;
  bool AskOkCancelWarning(std::string_view text) override;

 private:
  Prompter& inner_;
  ThreadHandOver& calls_;
};

class HandedOverConsole final : public Console {
 public:
  HandedOverConsole(Console& inner, ThreadHandOver& calls) : inner_(inner), calls_(calls) {}
  void Print(std::string_view text) override;

 private:
  Console& inner_;
  ThreadHandOver& calls_;
};

// One box's views as an operation on a worker thread sees them: every call handed to the thread that owns the
// views (the window's).
struct HandedOverViews {
  HandedOverViews(ThreadHandOver& calls, RangeFields& windowRange, GridView& windowGrid, OperationFields& windowFields,
                  RollnumView& windowRollnum, SearchFillView& windowSearchFill, ProgressSink& windowProgress,
                  Prompter& windowPrompter, Console& windowConsole)
      : range(windowRange, calls),
        grid(windowGrid, calls),
        fields(windowFields, calls),
        rollnum(windowRollnum, calls),
        searchFill(windowSearchFill, calls),
        progress(windowProgress, calls),
        prompter(windowPrompter, calls),
        console(windowConsole, calls) {}

  HandedOverRangeFields range;
  HandedOverGridView grid;
  HandedOverOperationFields fields;
  HandedOverRollnumView rollnum;
  HandedOverSearchFillView searchFill;
  HandedOverProgress progress;
  HandedOverPrompter prompter;
  HandedOverConsole console;
};

}  // namespace quillon
