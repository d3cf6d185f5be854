#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "image/image_buffer.h"
#include "operations/operation_log.h"
#include "operations/range_fields.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"
#include "ui/console_window.h"
#include "ui/option_dialog.h"

class QAction;
class QMenu;

// The program's main window, "Brellmont Quillon": every control of the operator at its place (see
// main_window_layout.cpp), the hex grid over the program-wide image buffer, the output pane over the operation log,
// the options and the console. It is the window's side of the core's views (range fields, grid, progress, message
// boxes, console); each control starts one operation, attached in ConnectOperations.
namespace quillon::ui {

class BarProgress;
class CTarnListCtrl;
class LogPane;
class MessageBoxPrompter;
class WindowRangeFields;

// What the window works with. The caller owns all of it and keeps it alive while the window lives.
struct MainWindowServices {
  ImageBuffer& image;
  SettingsStore& settings;
  Clock& clock;
  Sleeper& sleeper;
  // Where message boxes go; nullptr for the window's own modal boxes.
  Prompter* prompter = nullptr;
  // --emulate DIR: the emulated programmer whose state lives in DIR stands in for the real one.
  std::optional<std::filesystem::path> emulateDir;
};

class CQuillonDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit CQuillonDlg(const MainWindowServices& services, QWidget* parent = nullptr);
  ~CQuillonDlg() override;

  // A control by its numeric id (its objectName is "id<id>"); nullptr for an unknown id.
  QWidget* Control(int controlId) const;
  template <class T>
  T* ControlAs(int controlId) const {
    return dynamic_cast<T*>(Control(controlId));
  }
  // A command of the split buttons' drop-down menus or of the window menu.
  QAction* Command(int commandId) const;
  // The window menu (a right click on the window's background): "关于 Quillon(&A)...".
  QMenu& WindowMenu() const { return *windowMenu_; }
  // The drop-down menu of split button `buttonId`.
  QMenu* DropDownMenu(int buttonId) const;

  // What the operations work with: the core's views over the controls and the seams, named as in the command
  // line's environment (CliEnvironment), so that both front ends wire an operation alike.
  ImageBuffer& image() const { return image_; }
  OperationLog& log() { return log_; }
  RangeFields& range();
  CTarnListCtrl& grid() const { return *grid_; }
  ProgressSink& progress();
  Prompter& prompter() { return *prompter_; }
  Console& console() { return console_; }
  SettingsStore& settings() const { return settings_; }
  Clock& clock() const { return clock_; }
  Sleeper& sleeper() const { return sleeper_; }
  const std::optional<std::filesystem::path>& emulateDir() const { return emulateDir_; }
  LogPane& Pane() const { return *pane_; }

  // The options of the running program and the console window they open.
  OptionValues& Options() { return options_; }
  ConsoleWindow* OpenConsoleWindow() const { return consoleWindow_; }

  // The rolling-code burning switch, read from "EnableRollnum" at start-up. Setting it shows it on button 1083
  // and stores it when it changes.
  bool RollnumEnabled() const { return rollnumEnabled_; }
  void SetRollnumEnabled(bool enabled);

  // Click on 1039 (its check state has already changed): the length box's text and list in the new radix.
  void ToggleLengthRadix();
  // A cell edit of the grid ended with storing `text` into cell (row, column).
  void CommitCellEdit(int row, int column, const QString& text);
  // Button 1033: the options dialog, then ApplyOptions when it was confirmed.
  void RunOptionsDialog();
  // What confirming the options does: the console window opens or closes; 1016 and 1017 are enabled.
  void ApplyOptions();
  // The About box.
  void ShowAboutBox();
  // The window's OK command (id 1): never closes the window.
  void accept() override;

  // Timers of the find box 1038 and the fill box 1031: a choice from their lists acts 10 ms later.
  QTimer& FindTimer() { return findTimer_; }
  QTimer& FillTimer() { return fillTimer_; }

 signals:
  // The find timer fired: the find runs with the box's text.
  void FindTimerFired();
  // The fill timer fired: the fill runs with the box's text.
  void FillTimerFired();
  // The OK command arrived while the rolling-code edit 1051 had the focus: the typed rolling code is applied.
  void RollnumEditConfirmed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreateControls();
  QWidget* CreateControl(const struct ControlSpec& spec);
  void CreateMenus();
  void InitialiseControls();
  void ConnectWindowHandlers();
  void ConnectOperations();
  void UpdateMenuStates();
  void ShowRollnumSwitch();
  void CloseConsoleWindow();

  ImageBuffer& image_;
  SettingsStore& settings_;
  Clock& clock_;
  Sleeper& sleeper_;
  std::optional<std::filesystem::path> emulateDir_;

  OperationLog log_;
  std::unique_ptr<MessageBoxPrompter> ownPrompter_;
  Prompter* prompter_;
  WindowConsole console_;
  QPointer<ConsoleWindow> consoleWindow_;
  OptionValues options_;
  bool rollnumEnabled_ = false;

  std::map<int, QWidget*> controls_;
  std::map<int, QAction*> commands_;
  std::map<int, QMenu*> dropDowns_;
  QMenu* windowMenu_ = nullptr;
  CTarnListCtrl* grid_ = nullptr;
  LogPane* pane_ = nullptr;
  std::unique_ptr<WindowRangeFields> range_;
  std::unique_ptr<BarProgress> progress_;
  QTimer findTimer_;
  QTimer fillTimer_;
};

// The title of the main window: "Brellmont Quillon", with the emulated programmer's folder when one is used.
QString MainWindowTitle(const std::optional<std::filesystem::path>& emulateDir);

}  // namespace quillon::ui
