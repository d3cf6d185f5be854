#include "ui/quillon_dlg.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "device/box_selection.h"
#include "emulator/emulator_transport.h"
#include "platform/environment.h"
#include "platform/number_reader.h"
#include "platform/settings_store.h"
#include "platform/station_identity.h"
#include "operations/code_source_factory.h"
#include "rollnum/borrowed_code_source.h"
#include "platform/text_format.h"
#include "ui/about_dialog.h"
#include "ui/gang_window.h"
#include "ui/app_icon.h"
#include "ui/dialog_units.h"
#include "ui/log_pane.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_tool_tips.h"
#include "ui/message_box_prompter.h"
#include "ui/production_statistics_dialog.h"
#include "ui/readable_value_edit.h"
#include "ui/spin_button.h"
#include "ui/split_button.h"
#include "ui/tarn_combo_box.h"
#include "ui/tarn_list_ctrl.h"
#include "ui/window_views.h"
#include "ui/ui_text.h"

namespace quillon::ui {

namespace {

constexpr int kTimerIntervalMs = 10;

QString IdName(int controlId) { return QStringLiteral("id%1").arg(controlId); }

// The rolling-code edit shows what is typed in upper case.
class UpperCaseValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// The radix switch's list: 0 and 1024 … 16384, hexadecimal in lower case.
QString LengthInRadix(std::uint32_t value, bool hex) { return QString::number(value, hex ? 16 : 10); }

}  // namespace

QString MainWindowTitle(const std::optional<std::filesystem::path>& emulateDir) {
  QString title = QStringLiteral("Brellmont Quillon");
  if (emulateDir) {
    title += QStringLiteral(" [emulated programmer: %1]").arg(QString::fromStdString(emulateDir->string()));
  }
  return title;
}

QString MainWindowTitle(const std::optional<std::filesystem::path>& emulateDir, const BoxSwitch* boxes) {
  if (boxes == nullptr || boxes->Boxes().empty()) return MainWindowTitle(emulateDir);
  QString title = QStringLiteral("Brellmont Quillon");
  const auto chosen = boxes->Chosen();
  if (!chosen) {
    return title + QStringLiteral(" [no programmer chosen: %1 connected]").arg(boxes->Boxes().size());
  }
  const HidDeviceInfo& box = boxes->Boxes()[*chosen];
  if (box.product == kEmulatedBoxProduct) {
    return title + QStringLiteral(" [emulated programmer: %1]").arg(QString::fromStdString(box.path));
  }
  return title + QStringLiteral(" [programmer: %1 %2]")
                     .arg(QString::fromStdString(box.serialNumber), QString::fromStdString(box.path));
}

CQuillonDlg::CQuillonDlg(const MainWindowSeams& seams, QWidget* parent)
    : QDialog(parent),
      image_(seams.image),
      settings_(seams.settings),
      clock_(seams.clock),
      sleeper_(seams.sleeper),
      transport_(seams.transport),
      language_(seams.language),
      emulateDir_(seams.emulateDir),
      boxes_(seams.boxes),
      chooseImageFile_(seams.chooseImageFile),
      ownPrompter_(std::make_unique<MessageBoxPrompter>(this)),
      prompter_(seams.prompter != nullptr ? seams.prompter : ownPrompter_.get()) {
  setObjectName(QStringLiteral("CQuillonDlg"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(Title());
  setFont(DialogFont(9));
  CreateControls();
  CreateCore();
  OpenCodeSource();
  setWindowTitle(Title());
  CreateMenus();
  InitialiseControls();
  ConnectWindowHandlers();
  guard_ = new OperationGuard(*this);
  guard_->KeepReadable(*pane_, *grid_);
  ConnectOperations();
  // Last step of the initialisation: the CP directory and the rolling-code switch from the settings; with the switch
  // on, the configuration is read and the code shown at once.
  bench_->Rollnum().StartUp();
  auto* tally = ControlAs<QLabel>(id::kProductionTally);
  bench_->Device().SetTallyListener(
      [tally, &calls = worker_->Calls(), bench = bench_.get()](const ProductionTally& counts) {
        calls.Post(
            [tally, text = ProductionTallyText(counts, bench->Texts())] { tally->setText(QString::fromUtf8(text)); });
      });
  // The shift's chips counted before this start, and codes this station reserved before a crash, show up at once.
  bench_->Device().RebuildTallyFromJournal(ShiftStartMinutes());
}

int CQuillonDlg::ShiftStartMinutes() {
  const std::string text = settings_.GetString(kSettingShiftStart, "00:00");
  if (const std::optional<int> minutes = ParseShiftStart(text)) return *minutes;
  bench_->Log().AppendTimestamp();
  bench_->Log().Append(
      0, StrFormat(bench_->Texts().Tr("警告！ 设置 %s“%s”不是“时:分”（如 08:00），班次从 00:00 算起。\r\n"),
                   kSettingShiftStart, text.c_str()));
  return 0;
}

bool CQuillonDlg::BoxChosen() {
  if (boxes_ == nullptr || !boxes_->ChoiceMissing()) return true;
  const std::string warning =
      StrFormat(bench_->Texts().Tr(
                    QUILLON_TEXT("警告！ 未选择烧录器：已连接 %zu 台烧录器，请先在窗口的右键菜单“烧录器”中选择一台。")),
                boxes_->Boxes().size());
  bench_->Log().AppendTimestamp();
  bench_->Log().Append(0, warning + "\r\n");
  // Asked from the operation's thread: the box shows on the window's.
  offThread_->prompter.ShowMessage(warning);
  return false;
}

QString CQuillonDlg::Title() const {
  // The CP files are the default and leave the title as it always was; a database is named in it.
  const QString title = MainWindowTitle(emulateDir_, boxes_);
  return bench_ && bench_->Codes() ? title + UiText(" [滚码: %1]").arg(codeSourceName_) : title;
}

StationConfiguration CQuillonDlg::WindowStation() const {
  StationConfiguration station;
  // The CP directory is the engine's, read from "CPConfigFilePath" at its start-up and changed by the CP dialog.
  const std::string url = settings_.GetString(kSettingCodeDatabase, "");
  if (CodeDatabaseBuilt() && !url.empty()) {
    station.codes = CodeSourceKind::CodeDatabase;
    station.database.url = url;
  }
  // Named as quillon-cli names a station, so that a window beside a script can be given a name of its own.
  const std::optional<std::string> named = EnvironmentVariable(kStationVariable);
  station.name = named && !named->empty() ? *named : StationName();
  station.language = language_;
  return station;
}

void CQuillonDlg::OpenCodeSource() {
  // The switch still decides whether a burn stamps a code; when it does, the code comes from the station's source.
  std::string error;
  if (!bench_->UseStationCodeSource(true, error)) {
    bench_->Log().AppendTimestamp();
    bench_->Log().Append(0, error + "\r\n");
  }
  const CodeSource* codes = bench_->Codes();
  if (codes != nullptr) codeSourceName_ = UiText("数据库 ") + QString::fromStdString(codes->DisplayName());
  // The group is too narrow for a server's name: the caption tells the kind, the tool tip the server.
  auto* group = ControlAs<QGroupBox>(id::kRollnumGroup);
  if (codes != nullptr) group->setTitle(UiText("待烧滚码区（数据库）"));
  group->setToolTip(UiText("滚码来源：%1").arg(codeSourceName_));
}

CQuillonDlg::~CQuillonDlg() {
  // The console goes with the window, whatever the option says.
  bench_->Log().SetListener(nullptr);
  CloseConsoleWindow();
}

QWidget* CQuillonDlg::Control(int controlId) const {
  const auto found = controls_.find(controlId);
  return found == controls_.end() ? nullptr : found->second;
}

QAction* CQuillonDlg::Command(int commandId) const {
  const auto found = commands_.find(commandId);
  return found == commands_.end() ? nullptr : found->second;
}

QMenu* CQuillonDlg::DropDownMenu(int buttonId) const {
  const auto found = dropDowns_.find(buttonId);
  return found == dropDowns_.end() ? nullptr : found->second;
}

RangeFields& CQuillonDlg::range() { return *range_; }

ProgressSink& CQuillonDlg::progress() { return *progress_; }

QWidget* CQuillonDlg::CreateControl(const ControlSpec& spec) {
  const QString caption = UiText(spec.caption);
  switch (spec.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(caption, this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::GroupBox: {
      auto* group = new QGroupBox(caption, this);
      if ((spec.style & kStyleCentredCaption) != 0) group->setAlignment(Qt::AlignHCenter);
      return group;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(caption, this);
      button->setAutoDefault(true);
      button->setDefault(spec.kind == ControlKind::DefaultButton);
      return button;
    }
    case ControlKind::SplitButton: {
      auto* button = new CSplitButton(this);
      button->setText(caption);
      button->SetTextLeftAligned((spec.style & kStyleTextLeft) != 0);
      return button;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(caption, this);
    case ControlKind::DropList:
    case ControlKind::DropCombo: {
      auto* combo = new CTarnComboBox(spec.kind == ControlKind::DropCombo, this);
      combo->SetSorted((spec.style & kStyleSorted) != 0);
      return combo;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(this);
      if ((spec.style & kStyleRightAligned) != 0) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if ((spec.style & kStyleUpperCase) != 0) edit->setValidator(new UpperCaseValidator(edit));
      if ((spec.style & kStyleDisabled) != 0) ShowAsReadOnlyValue(*edit);
      return edit;
    }
    case ControlKind::Spin:
      return new CSpinButton(this);
    case ControlKind::ListView:
      grid_ = new CTarnListCtrl(image_, this);
      return grid_;
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(this);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::LogEdit:
      pane_ = new LogPane(this);
      return pane_;
  }
  return nullptr;
}

void CQuillonDlg::CreateControls() {
  const DialogUnits units = DialogUnits::ForFont(font());
  std::vector<QWidget*> groups;
  for (const ControlSpec& spec : MainWindowControls()) {
    QWidget* control = CreateControl(spec);
    QRect place = units.ToPixels(spec.x, spec.y, spec.width, spec.height);
    switch (spec.kind) {
      case ControlKind::DropList:
      case ControlKind::DropCombo:
        // A template gives a combo box the height of its dropped list; the closed box is as high as its text.
        place.setHeight(control->sizeHint().height());
        break;
      case ControlKind::Label:
      case ControlKind::CheckBox:
        // Captions are never cut: the control grows to the right and downwards when the font needs it.
        place.setWidth(std::max(place.width(), control->sizeHint().width()));
        place.setHeight(std::max(place.height(), control->sizeHint().height()));
        break;
      case ControlKind::GroupBox:
        groups.push_back(control);
        break;
      default:
        break;
    }
    control->setGeometry(place);
    if (spec.id != 0) {
      control->setObjectName(IdName(spec.id));
      controls_[spec.id] = control;
    }
    if ((spec.style & kStyleDisabled) != 0) control->setEnabled(false);
    if ((spec.style & kStyleHidden) != 0) control->hide();
  }
  // Group boxes frame the controls; they must not cover them.
  for (QWidget* group : groups) group->lower();

  range_ =
      std::make_unique<WindowRangeFields>(*ControlAs<QComboBox>(id::kStartAddress), *ControlAs<QComboBox>(id::kLength),
                                          *ControlAs<QCheckBox>(id::kLengthHex));
  progress_ = std::make_unique<BarProgress>(*ControlAs<QProgressBar>(id::kProgress));
  // Controls keep their places when the window is resized: it never gets smaller than what shows all of them.
  QRect used = units.ToPixels(0, 0, kMainWindowWidth, kMainWindowHeight);
  for (const auto& [controlId, control] : controls_) used |= control->geometry();
  for (const QObject* child : children()) {
    if (const auto* widget = qobject_cast<const QWidget*>(child); widget != nullptr && !widget->isWindow()) {
      used |= widget->geometry();
    }
  }
  setMinimumSize(used.right() + 1, used.bottom() + 1);
  resize(units.ToPixels(0, 0, kMainWindowWidth, kMainWindowHeight).size());
}

void CQuillonDlg::CreateCore() {
  searchFill_ = std::make_unique<WindowSearchFillView>(*ControlAs<CTarnComboBox>(id::kFindPattern),
                                                       *ControlAs<CTarnComboBox>(id::kFillValue),
                                                       *ControlAs<QCheckBox>(id::kUsedCellsOnly));
  rollnumView_ = std::make_unique<WindowRollnumView>(
      *ControlAs<QLineEdit>(id::kNextRollnum), *ControlAs<QLineEdit>(id::kSync4), *ControlAs<QLineEdit>(id::kSync3),
      *ControlAs<QLineEdit>(id::kReserved), *ControlAs<CSplitButton>(id::kRollnumBurning));
  operationFields_ = std::make_unique<WindowOperationFields>(
      WindowOperationFields::Controls{*ControlAs<QCheckBox>(id::kSkipEnabled), *ControlAs<QComboBox>(id::kSkipFrom),
                                      *ControlAs<QComboBox>(id::kSkipTo), *ControlAs<QLineEdit>(id::kEraseBlocks),
                                      *ControlAs<QCheckBox>(id::kEraseAll), *ControlAs<QComboBox>(id::kChipType)});
  // The operations run off the window's thread and reach every control through the worker's hand-over.
  worker_ = std::make_unique<WindowWorker>(*this);
  offThread_ = std::make_unique<HandedOverViews>(worker_->Calls(), *range_, *grid_, *operationFields_, *rollnumView_,
                                                 *searchFill_, *progress_, *prompter_, console_);
  HandedOverViews& views = *offThread_;
  bench_ = std::make_unique<Workbench>(WorkbenchSeams{transport_, views.console, views.prompter, views.progress,
                                                      sleeper_, image_, views.grid, views.range, views.fields,
                                                      views.rollnum, views.searchFill, clock_, settings_, CodePage(),
                                                      TextCatalog(language_), WindowStation()});
}

void CQuillonDlg::CreateMenus() {
  for (const MenuItemSpec& item : MainWindowMenuItems()) {
    QMenu*& menu = dropDowns_[item.buttonId];
    if (menu == nullptr) {
      menu = new QMenu(this);
      menu->setObjectName(QStringLiteral("menu%1").arg(item.buttonId));
      connect(menu, &QMenu::aboutToShow, this, &CQuillonDlg::UpdateMenuStates);
      ControlAs<CSplitButton>(item.buttonId)->setMenu(menu);
    }
    QAction* action = menu->addAction(UiText(item.caption));
    action->setObjectName(IdName(item.commandId));
    action->setCheckable(item.checkable);
    commands_[item.commandId] = action;
  }
  // Linux has no system menu to extend: the About item lives in the window menu of a right click.
  windowMenu_ = new QMenu(this);
  windowMenu_->setObjectName(QStringLiteral("windowMenu"));
  QAction* about = windowMenu_->addAction(UiText("关于 Quillon(&A)..."));
  about->setObjectName(IdName(id::kAbout));
  commands_[id::kAbout] = about;
  connect(about, &QAction::triggered, this, &CQuillonDlg::ShowAboutBox);
  // The shift's production from the CP directory's journal, from the moment the station's tally starts counting.
  QAction* statistics = windowMenu_->addAction(tr("生产统计(&S)..."));
  statistics->setObjectName(QStringLiteral("productionStatistics"));
  connect(statistics, &QAction::triggered, this, [this] {
    ShowProductionStatistics(this, bench_->Rollnum().CpDirectory(),
                             ShiftBeginningAt(clock_.Now(), ShiftStartMinutes()));
  });
  traceChipAction_ = windowMenu_->addAction(tr("芯片追溯(&T)..."));
  traceChipAction_->setObjectName(QStringLiteral("traceChip"));
  CreateBoxMenu();
}

void CQuillonDlg::CreateBoxMenu() {
  if (boxes_ == nullptr || boxes_->Boxes().empty()) return;
  QAction* gang = windowMenu_->addAction(UiText("多路烧录(&G)..."));
  gang->setObjectName(QStringLiteral("gangWindow"));
  connect(gang, &QAction::triggered, this, &CQuillonDlg::OpenGangWindow);
  QMenu* menu = windowMenu_->addMenu(UiText("烧录器(&B)"));
  menu->setObjectName(QStringLiteral("boxMenu"));
  auto* group = new QActionGroup(menu);
  for (std::size_t i = 0; i < boxes_->Boxes().size(); ++i) {
    const HidDeviceInfo& box = boxes_->Boxes()[i];
    QAction* action = menu->addAction(QString::fromStdString(BoxLabel(box) + "  " + box.path));
    action->setObjectName(QStringLiteral("box%1").arg(i));
    action->setCheckable(true);
    action->setChecked(boxes_->Chosen() == i);
    group->addAction(action);
    boxActions_.push_back(action);
    connect(action, &QAction::triggered, this, [this, i] { ChooseBox(i); });
  }
}

void CQuillonDlg::OpenGangWindow() {
  if (boxes_ == nullptr || boxes_->Boxes().empty() || OperationRunning()) return;
  boxes_->Close();
  GangWindowSetup setup{{}, clock_, sleeper_, *prompter_, {}, {}, {}};
  setup.language = language_;
  for (std::size_t i = 0; i < boxes_->Boxes().size(); ++i) {
    setup.boxes.push_back(GangBox{BoxLabel(boxes_->Boxes()[i]), boxes_->TransportOf(i)});
  }
  setup.settings.chipEntry = operationFields_->ChipTypeEntry();
  // The gang burns the image this window holds, over the range its fields name, unless the operator names a file.
  grid_->EndEdit(true);
  if (image_.UsedSize() != 0) {
    setup.settings.held = std::make_shared<const GangImage>(
        GangImage{image_.Snapshot(), range_->StartAddressText(), range_->LengthText(), range_->LengthIsHex()});
  }
  setup.settings.rollnum = bench_->Rollnum().RollnumEnabled();
  setup.settings.cpDirectory = bench_->Rollnum().CpDirectory();
  // A station on the code database burns its gang's codes from it too, never from the CP files: from this window's
  // own source, which holds the station's name on the database (a second one would be refused as a namesake).
  if (CodeSource* codes = bench_->Codes()) {
    setup.openCodeSource = [codes]() -> std::unique_ptr<CodeSource> {
      return std::make_unique<BorrowedCodeSource>(*codes);
    };
    setup.codeSourceName = codeSourceName_;
  }
  GangWindow gang(std::move(setup), this);
  // The gang's chips are this station's chips too.
  connect(&gang, &GangWindow::ChipCounted, this,
          [this](ChipCount count) { bench_->Device().CountChipOfStation(count); });
  gang.exec();
  // The gang used the CP files: the code the next chip of this window receives is read again.
  if (bench_->Rollnum().RollnumEnabled()) bench_->Rollnum().RefreshRollnum();
}

bool CQuillonDlg::ChooseBox(std::size_t index) {
  if (boxes_ == nullptr || OperationRunning() || !boxes_->Choose(index)) {
    // The menu goes on showing the box in use.
    for (std::size_t i = 0; i < boxActions_.size(); ++i) boxActions_[i]->setChecked(boxes_->Chosen() == i);
    return false;
  }
  setWindowTitle(Title());
  return true;
}

void CQuillonDlg::InitialiseControls() {
  setWindowIcon(ApplicationIcon());
  ApplyMainWindowToolTips([this](int controlId) { return Control(controlId); });
  // Tab follows the rows as the operator reads them: the file buttons at the left of the second row come before
  // the range fields beside them, not after the rolling-code group at the far right.
  setTabOrder(Control(id::kTools), Control(id::kOpenFile));
  setTabOrder(Control(id::kOpenFile), Control(id::kSaveFile));
  for (const ListEntriesSpec& list : MainWindowListEntries()) {
    auto* combo = ControlAs<QComboBox>(list.id);
    for (const char* entry : list.entries) combo->addItem(UiText(entry));
    if (combo->isEditable()) combo->setEditText(QString());
  }
  ControlAs<QComboBox>(id::kChipType)->setCurrentIndex(0);
  range_->SetStartAddressText("0000");
  range_->SetLengthText("16384");
  ControlAs<QCheckBox>(id::kSkipEnabled)->setChecked(false);
  ControlAs<QComboBox>(id::kSkipFrom)->setEditText(QStringLiteral("1FF0"));
  ControlAs<QComboBox>(id::kSkipTo)->setEditText(QStringLiteral("1FFF"));

  auto* bar = ControlAs<QProgressBar>(id::kProgress);
  bar->setRange(0, 100);
  bar->setValue(0);

  options_ = OptionValues{};
  ControlAs<QComboBox>(id::kFindPattern)->lineEdit()->setPlaceholderText(UiText(kFindCueText));

  findTimer_.setSingleShot(true);
  findTimer_.setInterval(kTimerIntervalMs);
  fillTimer_.setSingleShot(true);
  fillTimer_.setInterval(kTimerIntervalMs);

  bench_->Log().SetListener([this](std::size_t tailCount, std::string_view text) {
    worker_->Calls().Post([this, tailCount, copy = std::string(text)] { pane_->Mirror(tailCount, copy); });
  });
}

void CQuillonDlg::ConnectWindowHandlers() {
  // Every operation starts its progress bar at 0, so that the bar shows the running operation and never the end of
  // the one before (a verify that fails before it sends anything would leave the last burn's 100 %). Connected
  // before the operations themselves (ConnectOperations), so the bar is reset first.
  auto* bar = ControlAs<QProgressBar>(id::kProgress);
  const auto resetBar = [bar] { bar->setValue(0); };
  for (const auto& [controlId, control] : controls_) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button != nullptr && qobject_cast<QCheckBox*>(control) == nullptr) {
      connect(button, &QAbstractButton::clicked, bar, resetBar);
    }
  }
  for (const auto& [commandId, command] : commands_) connect(command, &QAction::triggered, bar, resetBar);
  connect(ControlAs<QComboBox>(id::kChipType), &QComboBox::activated, bar, resetBar);
  connect(this, &CQuillonDlg::FindTimerFired, bar, resetBar);
  connect(this, &CQuillonDlg::FillTimerFired, bar, resetBar);

  connect(ControlAs<QCheckBox>(id::kLengthHex), &QCheckBox::clicked, this, &CQuillonDlg::ToggleLengthRadix);
  connect(ControlAs<QPushButton>(id::kOptions), &QPushButton::clicked, this, &CQuillonDlg::RunOptionsDialog);
  connect(grid_, &CTarnListCtrl::CellEditCommitted, this, &CQuillonDlg::CommitCellEdit);
  // A choice from the list of 1038 or 1031 acts a moment later, when the box shows the chosen text.
  connect(ControlAs<QComboBox>(id::kFindPattern), &QComboBox::activated, &findTimer_, qOverload<>(&QTimer::start));
  connect(ControlAs<QComboBox>(id::kFillValue), &QComboBox::activated, &fillTimer_, qOverload<>(&QTimer::start));
  connect(&findTimer_, &QTimer::timeout, this, &CQuillonDlg::FindTimerFired);
  connect(&fillTimer_, &QTimer::timeout, this, &CQuillonDlg::FillTimerFired);
}

void CQuillonDlg::UpdateMenuStates() {
  Command(id::kMenuRollnumBurning)->setChecked(bench_->Rollnum().RollnumEnabled());
}

void CQuillonDlg::ToggleLengthRadix() {
  auto* lengthBox = ControlAs<QComboBox>(id::kLength);
  auto* hexBox = ControlAs<QCheckBox>(id::kLengthHex);
  const bool hex = hexBox->isChecked();
  const QString oldText = lengthBox->currentText();
  const ParsedNumber old = ParseUnsigned32(oldText.toStdString(), hex ? 10 : 16);
  if (!old.Ok()) {
    // Nothing is converted: the box keeps its text and the check box its old state.
    hexBox->setChecked(!hex);
    const char* radixName = hex ? QUILLON_TEXT("十进制") : QUILLON_TEXT("十六进制");
    prompter_->ShowMessage(old.status == NumberStatus::OutOfRange
                               ? UiFormat("数据长度“%s”超出 32 位范围，未转换。", oldText.toStdString().c_str())
                               : UiFormat("数据长度“%s”不是%s数，未转换。", oldText.toStdString().c_str(),
                                          UiText(radixName).toStdString().c_str()));
    return;
  }
  lengthBox->clear();
  lengthBox->addItem(QStringLiteral("0"));
  for (const std::uint32_t value : {1024U, 2048U, 4096U, 8192U, 16384U}) lengthBox->addItem(LengthInRadix(value, hex));
  lengthBox->setEditText(LengthInRadix(old.value, hex));
}

void CQuillonDlg::CommitCellEdit(int row, int column, const QString& text) {
  if (row < 0 || row >= 1024 || column < 1 || column > 16) return;
  const auto address = static_cast<std::uint32_t>(row * 16 + column - 1);
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    image_.ClearRange(address, 1);
  } else {
    // A text that is no hexadecimal number, or one that needs more than 32 bits, is refused; the cell shows the
    // buffer's value again.
    const ParsedNumber parsed = ParseUnsigned32(trimmed.toStdString(), 16);
    if (parsed.Ok()) {
      const auto byte = static_cast<std::uint8_t>(parsed.value & 0xFFU);
      image_.Write(address, &byte, 1);
    } else {
      bench_->Log().Append(0, "Invalid argument!\r\n");
    }
  }
  grid_->RefreshCells(address, 1);
}

void CQuillonDlg::RunOptionsDialog() {
  COption dialog(options_, *prompter_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyOptions();
}

void CQuillonDlg::ApplyOptions() {
  if (options_.consoleOutput) {
    if (consoleWindow_ == nullptr) {
      consoleWindow_ = new ConsoleWindow();
      // Closing the console window by its own close box switches the option off.
      connect(consoleWindow_, &QObject::destroyed, this, [this] {
        options_.consoleOutput = false;
        console_.Attach(nullptr);
      });
      console_.Attach(consoleWindow_);
    }
    consoleWindow_->show();
    consoleWindow_->raise();
  } else {
    CloseConsoleWindow();
  }
  Control(id::kStartAddress)->setEnabled(true);
  Control(id::kLength)->setEnabled(true);
}

void CQuillonDlg::CloseConsoleWindow() {
  console_.Attach(nullptr);
  if (consoleWindow_ == nullptr) return;
  ConsoleWindow* window = consoleWindow_;
  consoleWindow_ = nullptr;
  disconnect(window, &QObject::destroyed, this, nullptr);
  delete window;
}

void CQuillonDlg::ShowAboutBox() {
  CAboutDlg about(this);
  about.exec();
}

void CQuillonDlg::accept() {
  // The window has no OK button and never closes by OK; in the rolling-code edit the command applies the code.
  if (focusWidget() == Control(id::kNextRollnum)) emit RollnumEditConfirmed();
}

void CQuillonDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && focusWidget() == Control(id::kNextRollnum)) {
    // Enter in the rolling-code edit is the window's OK command, not the default button.
    accept();
    event->accept();
    return;
  }
  // Enter presses the focused push button or else the default button 1004; Escape closes the window.
  QDialog::keyPressEvent(event);
}

void CQuillonDlg::closeEvent(QCloseEvent* event) {
  if (guard_ != nullptr && guard_->DeferClose()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CQuillonDlg::contextMenuEvent(QContextMenuEvent* event) {
  windowMenu_->exec(event->globalPos());
  event->accept();
}

}  // namespace quillon::ui
