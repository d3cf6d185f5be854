// The one place where the window's controls are attached to the operations they start.
//
// Each control runs one operation of the core to its end, with the window's views (range(), grid(), progress(),
// prompter(), console(), log(), image(), the find and fill boxes, the rolling-code group, the skip window, erase
// range and chip-type list) and the core objects the window holds (the rolling-code engine, the find state, the
// device operations with lastOk and the chip type), all of them in the window's Workbench. The operations run off
// the window's thread (OffWindowThread), so that the window stays alive while a chip, a file or the code database
// takes its time; the dialogs of their own (CP configuration, Tools) are windows and stay on the window's thread.

#include <QAction>
#include <QPushButton>
#include <utility>

#include "platform/seconds_clock.h"
#include "ui/cp_config_dialog.h"
#include "ui/hex_grid_model.h"
#include "ui/main_window_layout.h"
#include "ui/quillon_dlg.h"
#include "ui/spin_button.h"
#include "ui/split_button.h"
#include "ui/tarn_list_ctrl.h"
#include "ui/tools_dialog.h"
#include "ui/window_views.h"

namespace quillon::ui {

void CQuillonDlg::ConnectOperations() {
  // Also attached, in ConnectWindowHandlers: 1039 ToggleLengthRadix, 1033 options dialog and console, the grid's
  // cell commit, the 10 ms timers of 1038 and 1031, the drop-down menus' states, the About box of the window menu,
  // the OK command of 1051 (RollnumEditConfirmed).
  // Every operation runs through the guard: one at a time, and nothing the operator did meanwhile is carried out
  // after it.
  // What each one says is kept for TakeOperationOutcome.
  const auto guarded = [this](bool (CQuillonDlg::*handler)()) {
    return [this, handler] { guard_->Run([this, handler] { operationOutcome_ = (this->*handler)(); }); };
  };
  const auto onClick = [this, guarded](int controlId, bool (CQuillonDlg::*handler)()) {
    QWidget* control = Control(controlId);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
      connect(button, &QAbstractButton::clicked, this, guarded(handler));
  };
  const auto onCommand = [this, guarded](int commandId, bool (CQuillonDlg::*handler)()) {
    connect(Command(commandId), &QAction::triggered, this, guarded(handler));
  };

  // Image files.
  onClick(id::kOpenFile, &CQuillonDlg::OpenImage);
  onClick(id::kSaveFile, &CQuillonDlg::SaveImage);

  // Buffer search, fill and statistics.
  onClick(id::kFind, &CQuillonDlg::FindNextPattern);
  connect(this, &CQuillonDlg::FindTimerFired, this, guarded(&CQuillonDlg::FindNextPattern));
  onCommand(id::kMenuClearFind, &CQuillonDlg::ClearFindPattern);
  onClick(id::kFill, &CQuillonDlg::FillBufferWindow);
  connect(this, &CQuillonDlg::FillTimerFired, this, guarded(&CQuillonDlg::FillBufferWindow));
  onCommand(id::kMenuClearBuffer, &CQuillonDlg::ClearBufferWindow);
  onClick(id::kOverview, &CQuillonDlg::ShowDataOverview);

  // Rolling code.
  onClick(id::kRollnumBurning, &CQuillonDlg::ToggleRollnumBurning);
  onCommand(id::kMenuRollnumBurning, &CQuillonDlg::ToggleRollnumBurning);
  connect(this, &CQuillonDlg::RollnumEditConfirmed, this,
          [this] { guard_->Run([this] { operationOutcome_ = ApplyRollnumEdit(0); }); });
  connect(ControlAs<CSpinButton>(id::kRollnumSpin), &CSpinButton::Stepped, this,
          [this](int delta) { guard_->Run([this, delta] { operationOutcome_ = ApplyRollnumEdit(delta); }); });

  // Chip type, detection and versions. Only the operator's choices in 1002 set the chip type; a selection the
  // detection makes runs it itself.
  connect(ControlAs<QComboBox>(id::kChipType), &QComboBox::activated, this, guarded(&CQuillonDlg::SelectChipType));
  onClick(id::kDetectChip, &CQuillonDlg::DetectChipType);
  onClick(id::kVersions, &CQuillonDlg::ShowVersions);

  // Burn, read back, verify, erase, the labelled single commands and the automatic sequence.
  onClick(id::kBurn, &CQuillonDlg::Burn);
  onClick(id::kRead, &CQuillonDlg::ReadBack);
  onClick(id::kVerify, &CQuillonDlg::VerifyChip);
  onClick(id::kErase, &CQuillonDlg::EraseFlash);
  onClick(id::kAuto, &CQuillonDlg::AutoSequence);
  for (const LabelledCommand* command : kLabelledCommands) {
    auto* button = ControlAs<QPushButton>(command->buttonId);
    connect(button, &QPushButton::clicked, this,
            [this, command] { guard_->Run([this, command] { operationOutcome_ = RunLabelledCommand(*command); }); });
  }

  // Dialogs of their own.
  onCommand(id::kMenuCpConfig, &CQuillonDlg::OpenCpConfigDialog);
  onClick(id::kTools, &CQuillonDlg::OpenToolsDialog);
  // Tracing reads the chip: one operation at a time, as every other read.
  connect(traceChipAction_, &QAction::triggered, this, guarded(&CQuillonDlg::TraceChip));
}

std::optional<std::filesystem::path> CQuillonDlg::ChooseImageFile(ImageFileDialog kind) {
  if (chooseImageFile_) return chooseImageFile_(kind);
  return ShowImageFileDialog(this, kind, imageFolder_);
}

std::optional<bool> CQuillonDlg::TakeOperationOutcome() { return std::exchange(operationOutcome_, std::nullopt); }

bool CQuillonDlg::OpenImage() {
  return OpenImageWith([this] { return ChooseImageFile(ImageFileDialog::Open); });
}

bool CQuillonDlg::OpenImageFileAt(const std::filesystem::path& file) {
  return OpenImageWith([file]() -> std::optional<std::filesystem::path> {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute;
  });
}

// A cancelled file dialog did not do what was asked either: a scripted press whose dialog was answered with its
// cancelling button reports that nothing was opened or saved.
// The file dialog is a window: it is asked for on the window's thread. A load is no chip operation: the bar that
// followed it goes back to 0, so that it never shows a full bar that no chip earned.
bool CQuillonDlg::OpenImageWith(const FileChooser& choose) {
  const bool opened = OffWindowThread([this, &choose] {
    const FileChooser onWindowThread = [this, &choose] { return worker_->Calls().Ask(choose); };
    return bench_->OpenImage(onWindowThread, RollnumOnLoad::Refresh) == FileCommandResult::Done;
  });
  progress_->SetPosition(0);
  return opened;
}

bool CQuillonDlg::SaveImage() {
  return OffWindowThread([this] {
    const FileChooser onWindowThread = [this] {
      return worker_->Calls().Ask([this] { return ChooseImageFile(ImageFileDialog::Save); });
    };
    return bench_->SaveImage(onWindowThread) == FileCommandResult::Done;
  });
}

// A search that finds nothing has still done what was asked; only a pattern the search refused has not.
bool CQuillonDlg::FindNextPattern() {
  return OffWindowThread([this] { return bench_->FindNext() != FindOutcome::Refused; });
}

bool CQuillonDlg::ClearFindPattern() {
  return OffWindowThread([this] {
    bench_->ClearFind();
    return true;
  });
}

bool CQuillonDlg::FillBufferWindow() {
  return OffWindowThread([this] { return bench_->FillBuffer(); });
}

bool CQuillonDlg::ClearBufferWindow() {
  return OffWindowThread([this] { return bench_->ClearBuffer(); });
}

bool CQuillonDlg::ShowDataOverview() {
  return OffWindowThread([this] {
    bench_->DataOverview();
    return true;
  });
}

// The menu's check mark is the window's: set once the switch has turned (it may read the CP files).
bool CQuillonDlg::ToggleRollnumBurning() {
  const bool toggled = OffWindowThread([this] {
    bench_->Rollnum().ToggleRollnumBurning();
    return true;
  });
  UpdateMenuStates();
  return toggled;
}

bool CQuillonDlg::ApplyRollnumEdit(int delta) {
  return OffWindowThread([this, delta] { return bench_->Rollnum().ApplyRollnumEdit(delta); });
}

// Each device operation first needs a chosen box: without one it sent nothing, which is no success.
bool CQuillonDlg::SelectChipType() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().SelectChipType(); });
}

bool CQuillonDlg::DetectChipType() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().DetectChipType(); });
}

bool CQuillonDlg::ShowVersions() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().ShowVersions(); });
}

bool CQuillonDlg::Burn() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().Burn(); });
}

bool CQuillonDlg::ReadBack() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().ReadBack(); });
}

bool CQuillonDlg::VerifyChip() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().VerifyChip(); });
}

bool CQuillonDlg::EraseFlash() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().EraseFlash(); });
}

bool CQuillonDlg::AutoSequence() {
  return OffWindowThread([this] { return BoxChosen() && bench_->Device().AutoSequence(); });
}

bool CQuillonDlg::RunLabelledCommand(const LabelledCommand& command) {
  return OffWindowThread([this, &command] { return BoxChosen() && bench_->Device().RunLabelledCommand(command); });
}

bool CQuillonDlg::OffWindowThread(const std::function<bool()>& operation) {
  if (worker_->Running()) return false;
  // An edit left open in the grid is stored before the operation may use the buffer; then the grid shows a copy
  // until the operation has ended, and every cell anew after it.
  grid_->EndEdit(true);
  grid_->Model().Freeze();
  const bool done = worker_->Run(operation);
  grid_->Model().Thaw();
  return done;
}

// The dialogs keep what the operator confirmed in them themselves; showing them is all that is asked here.
bool CQuillonDlg::OpenCpConfigDialog() {
  SteadySecondsClock seconds;
  CRollnumAndCPConfigDialog dialog(
      CpConfigDialogSeams{bench_->Rollnum(), settings_, *prompter_, console_, bench_->FileCodePage(), seconds}, this);
  dialog.exec();
  return true;
}

bool CQuillonDlg::OpenToolsDialog() {
  SteadySecondsClock seconds;
  CDlgTools dialog(console_, Md5ToolSeams{*prompter_, bench_->FileCodePage(), seconds}, this);
  dialog.exec();
  return true;
}

}  // namespace quillon::ui
