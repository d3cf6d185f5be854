#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "device/box_switch.h"
#include "device/hid_transport.h"
#include "image/buffer_commands.h"
#include "image/image_buffer.h"
#include "image/image_file_commands.h"
#include "operations/device_operations.h"
#include "operations/station_configuration.h"
#include "operations/workbench.h"
#include "operations/labelled_commands.h"
#include "platform/operation_log.h"
#include "image/range_fields.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/language.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"
#include "rollnum/code_source.h"
#include "rollnum/rollnum_engine.h"
#include "ui/console_window.h"
#include "ui/image_file_dialog.h"
#include "ui/operation_guard.h"
#include "ui/option_dialog.h"
#include "ui/window_worker.h"
#include "ui/ui_text.h"

class QAction;
class QMenu;

// The program's main window, "Brellmont Quillon": every control of the operator at its place (see
// main_window_layout.cpp), the hex grid over the program-wide image buffer, the output pane over the operation log,
// the options and the console. It is the window's side of the core's views (range fields, grid, progress, message
// boxes, console, search and fill boxes, rolling-code group); each control starts one operation of the core,
// attached in ConnectOperations (quillon_dlg_operations.cpp). The window builds one Workbench over its views and
// the seams the caller supplies; the core objects that live as long as the window does are in it.
namespace quillon::ui {

class BarProgress;
class CTarnListCtrl;
class LogPane;
class MessageBoxPrompter;
class WindowOperationFields;
class WindowRangeFields;
class WindowRollnumView;
class WindowSearchFillView;

// What the window works with. The caller owns all of it and keeps it alive while the window lives.
struct MainWindowSeams {
  ImageBuffer& image;
  SettingsStore& settings;
  Clock& clock;
  Sleeper& sleeper;
  // The programmer box: the real one through hidapi, or the emulated one of --emulate DIR.
  HidTransport& transport;
  // Where message boxes go; nullptr for the window's own modal boxes.
  Prompter* prompter = nullptr;
  // --emulate DIR: the folder of the emulated programmer behind `transport`; the title names it.
  std::optional<std::filesystem::path> emulateDir;
  // The file dialogs of 1004 and 1005; empty for the window's own Qt file dialogs.
  ImageFileChooser chooseImageFile;
  // The connected boxes when `transport` is this switch: the window menu lets the operator choose among them and
  // the title names the chosen one. nullptr: `transport` is the one box.
  BoxSwitch* boxes = nullptr;
  // The language of the log lines and the core's messages; the window's own captions follow the translator installed
  // on the application (window_translation.h), which the front end chooses for the same language.
  Language language = Language::Chinese;
};

class CQuillonDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit CQuillonDlg(const MainWindowSeams& seams, QWidget* parent = nullptr);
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
  OperationLog& log() { return bench_->Log(); }
  RangeFields& range();
  CTarnListCtrl& grid() const { return *grid_; }
  ProgressSink& progress();
  Prompter& prompter() { return *prompter_; }
  Console& console() { return console_; }
  SettingsStore& settings() const { return settings_; }
  Clock& clock() const { return clock_; }
  Sleeper& sleeper() const { return sleeper_; }
  HidTransport& transport() const { return transport_; }
  const std::optional<std::filesystem::path>& emulateDir() const { return emulateDir_; }
  // The box switch of the services (nullptr without one).
  BoxSwitch* Boxes() const { return boxes_; }
  // The operator's choice of box `index` in the window menu: the operations work with it from now on and the title
  // names it. Refused (false) while an operation runs or for an index the switch does not list.
  bool ChooseBox(std::size_t index);
  // "多路烧录": the gang window over every connected box, modal, so that no operation of this window reaches a box
  // while the gang drives it. Does nothing without a box switch or while an operation runs.
  void OpenGangWindow();
  LogPane& Pane() const { return *pane_; }

  // The options of the running program and the console window they open.
  OptionValues& Options() { return options_; }
  ConsoleWindow* OpenConsoleWindow() const { return consoleWindow_; }

  // The rolling-code engine: the CP directory from "CPConfigFilePath", the switch "EnableRollnum" (both read at
  // start-up), the CP configuration and the code the next chip receives. The CP configuration dialog works on it.
  RollnumEngine& Rollnum() { return bench_->Rollnum(); }
  bool RollnumEnabled() const { return bench_->Rollnum().RollnumEnabled(); }
  // The search state of the find box: the pattern of the last search and its last hit.
  const FindState& Find() const { return bench_->Find(); }
  // The device operations with what they keep between runs: lastOk and the chip-type code.
  DeviceOperations& Device() { return bench_->Device(); }
  // True while an operation started from the window runs (its input is dropped, the wait cursor shows).
  bool OperationRunning() const { return guard_->Busy() || worker_->Running(); }

  // What the controls start; each runs one operation of the core to its end and says whether it did what was asked
  // (false: it failed, was refused, or its dialog was cancelled; the operator was told in the log or a message box).
  // 1004 "打开文件": the file dialog, the load, and with rolling-code burning on the refreshed rolling code.
  [[nodiscard]] bool OpenImage();
  // Opens `file` as 1004 does when the dialog chose it (the program's IMAGE argument).
  [[nodiscard]] bool OpenImageFileAt(const std::filesystem::path& file);
  [[nodiscard]] bool SaveImage();                  // 1005 "另存文件"
  [[nodiscard]] bool FindNextPattern();            // 1084 "查找", and a choice from the list of 1038 10 ms later
  [[nodiscard]] bool ClearFindPattern();           // 32774 "清除查找"
  [[nodiscard]] bool FillBufferWindow();           // 1085 "填充", and a choice from the list of 1031 10 ms later
  [[nodiscard]] bool ClearBufferWindow();          // 32776 "清除缓冲区"
  [[nodiscard]] bool ShowDataOverview();           // 1001 "数据概况"
  [[nodiscard]] bool ToggleRollnumBurning();       // 1083 and 32771 "滚码烧录"
  [[nodiscard]] bool ApplyRollnumEdit(int delta);  // 0 for the OK command in 1051, ±1 for the arrows of 1053
  [[nodiscard]] bool SelectChipType();             // a choice in the list 1002
  [[nodiscard]] bool DetectChipType();             // 1003 "芯片检测"
  [[nodiscard]] bool ShowVersions();               // 1036 "版本信息"
  [[nodiscard]] bool Burn();                       // 1006 "烧写"
  [[nodiscard]] bool ReadBack();                   // 1007 "读取"
  [[nodiscard]] bool VerifyChip();                 // 1009 "校验"
  [[nodiscard]] bool EraseFlash();                 // 1008 "擦除" (1013, 1014)
  [[nodiscard]] bool AutoSequence();               // 1000 "自动"
  // 1010, 1011, 1015, 1025, 1026, 1027, 1028, 1029: one command judged by its result byte.
  [[nodiscard]] bool RunLabelledCommand(const LabelledCommand& command);
  // 32772 "滚码烧录与CP配置文件设置" and 1043 "工具": the CP configuration dialog and the Tools dialog (their
  // dialogs are built apart and shown from here).
  [[nodiscard]] bool OpenCpConfigDialog();
  [[nodiscard]] bool OpenToolsDialog();
  // "芯片追溯" of the window menu: reads the chip's record and shows its production history from the journal (the
  // code database's for a station on one). False when the chip or the journal could not be read.
  [[nodiscard]] bool TraceChip();
  // What the last operation a control started said (as above), taken away so that the next control pressed starts
  // without it: nothing when no operation ran since the last call (a control that starts none, a disabled one, or
  // one pressed while another operation ran). A scripted run judges each press by it.
  std::optional<bool> TakeOperationOutcome();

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
  // A close during an operation waits for it and is carried out after it.
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreateControls();
  QWidget* CreateControl(const struct ControlSpec& spec);
  void CreateMenus();
  void CreateBoxMenu();
  void InitialiseControls();
  void ConnectWindowHandlers();
  void ConnectOperations();
  void CreateCore();
  void UpdateMenuStates();
  // The daily start of a shift from the setting "ShiftStart" ("hh:mm"); 00:00, after a warning in the log, when the
  // setting says something else.
  int ShiftStartMinutes();
  // False, after saying in the log and a message box that a box must be chosen and where, when several boxes are
  // connected and none is chosen: a device operation then sends nothing and counts nothing.
  bool BoxChosen();
  void CloseConsoleWindow();
  std::optional<std::filesystem::path> ChooseImageFile(ImageFileDialog kind);
  [[nodiscard]] bool OpenImageWith(const FileChooser& choose);
  // Runs `operation` off the window's thread (window_worker.h) with the grid showing the buffer as it was; false
  // while another one runs.
  [[nodiscard]] bool OffWindowThread(const std::function<bool()>& operation);

  ImageBuffer& image_;
  SettingsStore& settings_;
  Clock& clock_;
  Sleeper& sleeper_;
  HidTransport& transport_;
  Language language_;
  std::optional<std::filesystem::path> emulateDir_;
  BoxSwitch* boxes_ = nullptr;
  ImageFileChooser chooseImageFile_;
  QString imageFolder_;  // where the next file dialog opens

  std::unique_ptr<MessageBoxPrompter> ownPrompter_;
  Prompter* prompter_;
  WindowConsole console_;
  QPointer<ConsoleWindow> consoleWindow_;
  OptionValues options_;

  std::map<int, QWidget*> controls_;
  std::map<int, QAction*> commands_;
  std::map<int, QMenu*> dropDowns_;
  QAction* traceChipAction_ = nullptr;  // the window menu's "芯片追溯"
  // The station the window's box works for, from the operator's settings: with a URL in "CodeDatabase" (in a build
  // with the code database), the burns take their codes from that database.
  StationConfiguration WindowStation() const;
  // Opens the station's code source in the Workbench and names it in the rolling-code group.
  void OpenCodeSource();
  // The window's title: the box in use and, when it is not the CP files, where the codes come from.
  QString Title() const;

  QMenu* windowMenu_ = nullptr;
  std::vector<QAction*> boxActions_;  // the window menu's entry for each box of boxes_
  CTarnListCtrl* grid_ = nullptr;
  LogPane* pane_ = nullptr;
  std::unique_ptr<WindowRangeFields> range_;
  std::unique_ptr<BarProgress> progress_;
  std::unique_ptr<WindowSearchFillView> searchFill_;
  std::unique_ptr<WindowRollnumView> rollnumView_;
  std::unique_ptr<WindowOperationFields> operationFields_;
  // The operations' thread and the views it reports to (built before bench_, which reports to them).
  std::unique_ptr<WindowWorker> worker_;
  std::unique_ptr<HandedOverViews> offThread_;
  // How the title and the rolling-code group name where the codes come from (the Workbench holds the source).
  QString codeSourceName_ = UiText("CP 文件");
  // The log, the code page of the CP files, the rolling-code engine, the find state and the device operations of
  // the window's box, over the window's views (built in CreateCore, after the controls).
  std::unique_ptr<Workbench> bench_;
  QTimer findTimer_;
  QTimer fillTimer_;
  OperationGuard* guard_ = nullptr;       // a child of the window
  std::optional<bool> operationOutcome_;  // see TakeOperationOutcome
};

// The title of the main window: "Brellmont Quillon", with the emulated programmer's folder when one is used.
QString MainWindowTitle(const std::optional<std::filesystem::path>& emulateDir);
// The title when the operator chooses among boxes: the chosen box (an emulated one by its folder, a real one by its
// serial number and path), or that none is chosen yet.
QString MainWindowTitle(const std::optional<std::filesystem::path>& emulateDir, const BoxSwitch* boxes);

}  // namespace quillon::ui
