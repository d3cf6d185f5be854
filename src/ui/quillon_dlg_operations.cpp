// The one place where the window's controls are attached to the operations they start.
//
// Each control runs one operation of the core to its end on the user-interface thread, with the window's views
// (range(), grid(), progress(), prompter(), console(), log(), image(), the find and fill boxes, the rolling-code
// group, the skip window, erase range and chip-type list) and the core objects the window holds (the rolling-code
// engine, the find state, the device operations with lastOk and the chip type), all of them in the window's
// Workbench.

#include <QAction>
#include <QPushButton>

#include "platform/seconds_clock.h"
#include "ui/cp_config_dialog.h"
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
  const auto guarded = [this](void (CQuillonDlg::*handler)()) {
    return [this, handler] { guard_->Run([this, handler] { (this->*handler)(); }); };
  };
  const auto onClick = [this, guarded](int controlId, void (CQuillonDlg::*handler)()) {
    QWidget* control = Control(controlId);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
      connect(button, &QAbstractButton::clicked, this, guarded(handler));
  };
  const auto onCommand = [this, guarded](int commandId, void (CQuillonDlg::*handler)()) {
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
  connect(this, &CQuillonDlg::RollnumEditConfirmed, this, [this] { guard_->Run([this] { ApplyRollnumEdit(0); }); });
  connect(ControlAs<CSpinButton>(id::kRollnumSpin), &CSpinButton::Stepped, this,
          [this](int delta) { guard_->Run([this, delta] { ApplyRollnumEdit(delta); }); });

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
            [this, command] { guard_->Run([this, command] { RunLabelledCommand(*command); }); });
  }

  // Dialogs of their own.
  onCommand(id::kMenuCpConfig, &CQuillonDlg::OpenCpConfigDialog);
  onClick(id::kTools, &CQuillonDlg::OpenToolsDialog);
}

std::optional<std::filesystem::path> CQuillonDlg::ChooseImageFile(ImageFileDialog kind) {
  if (chooseImageFile_) return chooseImageFile_(kind);
  return ShowImageFileDialog(this, kind, imageFolder_);
}

void CQuillonDlg::OpenImage() {
  OpenImageWith([this] { return ChooseImageFile(ImageFileDialog::Open); });
}

void CQuillonDlg::OpenImageFileAt(const std::filesystem::path& file) {
  OpenImageWith([file]() -> std::optional<std::filesystem::path> {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute;
  });
}

void CQuillonDlg::OpenImageWith(const FileChooser& choose) { bench_->OpenImage(choose, RollnumOnLoad::Refresh); }

void CQuillonDlg::SaveImage() {
  bench_->SaveImage([this] { return ChooseImageFile(ImageFileDialog::Save); });
}

void CQuillonDlg::FindNextPattern() { bench_->FindNext(); }

void CQuillonDlg::ClearFindPattern() { bench_->ClearFind(); }

void CQuillonDlg::FillBufferWindow() { bench_->FillBuffer(); }

void CQuillonDlg::ClearBufferWindow() { bench_->ClearBuffer(); }

void CQuillonDlg::ShowDataOverview() { bench_->DataOverview(); }

void CQuillonDlg::ToggleRollnumBurning() {
  bench_->Rollnum().ToggleRollnumBurning();
  UpdateMenuStates();
}

void CQuillonDlg::ApplyRollnumEdit(int delta) { bench_->Rollnum().ApplyRollnumEdit(delta); }

void CQuillonDlg::SelectChipType() {
  if (BoxChosen()) bench_->Device().SelectChipType();
}

void CQuillonDlg::DetectChipType() {
  if (BoxChosen()) bench_->Device().DetectChipType();
}

void CQuillonDlg::ShowVersions() {
  if (BoxChosen()) bench_->Device().ShowVersions();
}

void CQuillonDlg::Burn() {
  if (BoxChosen()) bench_->Device().Burn();
}

void CQuillonDlg::ReadBack() {
  if (BoxChosen()) bench_->Device().ReadBack();
}

void CQuillonDlg::VerifyChip() {
  if (BoxChosen()) bench_->Device().VerifyChip();
}

void CQuillonDlg::EraseFlash() {
  if (BoxChosen()) bench_->Device().EraseFlash();
}

void CQuillonDlg::AutoSequence() {
  if (BoxChosen()) bench_->Device().AutoSequence();
}

void CQuillonDlg::RunLabelledCommand(const LabelledCommand& command) {
  if (BoxChosen()) bench_->Device().RunLabelledCommand(command);
}

void CQuillonDlg::OpenCpConfigDialog() {
  SteadySecondsClock seconds;
  CRollnumAndCPConfigDialog dialog(
      CpConfigDialogSeams{bench_->Rollnum(), settings_, *prompter_, console_, bench_->FileCodePage(), seconds}, this);
  dialog.exec();
}

void CQuillonDlg::OpenToolsDialog() {
  SteadySecondsClock seconds;
  CDlgTools dialog(console_, Md5ToolSeams{*prompter_, bench_->FileCodePage(), seconds}, this);
  dialog.exec();
}

}  // namespace quillon::ui
