/*
 * Lets the operator view, edit, parse and write the two CP configuration files and their hashes.
 * Texts travel in a loop: a parse fills the engine's raw values, ShowCpValues puts them into the
 * boxes, and ReadCpControls takes them back before UpdateConfigFiles writes the files. The boxes
 * and raw are tied by ValueBoxId, so control ids and key order must agree. The CP directory in its
 * box is copied to the engine before a button's parse, write or hash work. On closing, done
 * reloads the sync codes for the configuration the engine then holds.
 */
#include "ui/cp_config_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <system_error>

#include "platform/number_reader.h"
#include "platform/paths.h"
#include "ui/cp_hash_panel_widget.h"
#include "ui/dialog_controls.h"
#include "ui/dialog_units.h"
#include "ui/path_text.h"
#include "ui/tarn_edit_browse_ctrl.h"
#include "ui/widget_text_target.h"
#include "ui/ui_text.h"

namespace quillon::ui {

namespace {

namespace cid {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kChooseDirectory = 1000;
constexpr int kFrequencyGroup = 1002;
constexpr int kChooseFirmware = 1003;
constexpr int kChooseSync4 = 1004;
constexpr int kChooseSync3 = 1005;
constexpr int kParse = 1006;
constexpr int kUpdate = 1007;
constexpr int kGenerateHashes = 1008;
constexpr int kVerifyHashes = 1009;
constexpr int kOtpWritingMode = 1010;
constexpr int kVerifyAfterParse = 1021;
constexpr int kGenerateAfterUpdate = 1022;
// The ids 1034 to 1044 follow the order of raw keys 1 to 11 and ValueBoxId computes them as 1033
// plus the key: kNextRollnum, 1043, is key 10. Renumbering one would put a value into the wrong
// box.
constexpr int kFirmwareFile = 1034;
constexpr int kSync4File = 1035;
constexpr int kSync3File = 1036;
// First of three consecutive ids: the boxes for the other two frequencies are 1038 and 1039,
// reached as kFrequency1 + k.
constexpr int kFrequency1 = 1037;
constexpr int kRollnumMin = 1041;
constexpr int kRollnumMax = 1042;
constexpr int kNextRollnum = 1043;
constexpr int kCpDirectory = 1045;
constexpr int kFile1Group = 1046;
constexpr int kFile2Group = 1047;
constexpr int kFile1Check = 1048;
constexpr int kFile2Check = 1049;
constexpr int kOtpWritingText = 1050;
constexpr int kHashGroup = 1087;
}  // namespace cid

// The client area in dialog units.
constexpr int kDialogWidth = 431;
constexpr int kDialogHeight = 289;

const char* const kCheckPassed = QUILLON_TEXT("格式与参数检查：√");
const char* const kCheckFailed = QUILLON_TEXT("格式与参数检查：X");
const char* const kUpdateQuestion = QUILLON_TEXT("更新配置文件后，原有设置将无法恢复，确定要更新吗？");
const char* const kFirmwareFilter = "Bin Files (*.bin)|*.bin|All Files (*.*)|*.*||";

// The box that shows the raw text of `key`: 1050 for key 0, 1034 to 1044 for keys 1 to 11.
int ValueBoxId(std::size_t key) { return key == 0 ? cid::kOtpWritingText : 1033 + static_cast<int>(key); }

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Without a trailing separator ("a/b/" and "a/b" are the same folder).
std::filesystem::path WithoutTrailingSeparator(std::filesystem::path path) {
  path = path.lexically_normal();
  // After normalising, a trailing separator shows as an empty file name; "a/b/" becomes "a/b". A
  // bare root has no relative part and is kept, as its separator belongs to it.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

}  // namespace

// All three frequencies must match in their order; -1 means no group, which leaves the combo box
// without a selection.
int FindTestFrequencyGroup(const std::array<std::uint32_t, 3>& frequencies) {
  for (std::size_t i = 0; i < kTestFrequencyGroups.size(); ++i) {
    if (kTestFrequencyGroups[i].frequencies == frequencies) return static_cast<int>(i);
  }
  return -1;
}

// Makes the setting relative when the chosen folder is the current directory or lies below it, and
// otherwise keeps the chosen path as it is. With /app current, /app/cp gives "cp", /app gives "."
// and /data stays /data.
std::string CpDirectorySettingValue(const std::filesystem::path& chosen,
                                    const std::filesystem::path& currentDirectory) {
  const std::filesystem::path folder = WithoutTrailingSeparator(chosen);
  const std::filesystem::path current = WithoutTrailingSeparator(currentDirectory);
  if (current.empty() || !folder.is_absolute()) return Utf8FromPath(chosen);
  auto part = folder.begin();
  // Comparing component by component keeps /app2 from passing as a folder below /app, which a
  // comparison of the text's start would allow.
  for (const std::filesystem::path& currentPart : current) {
    if (part == folder.end() || *part != currentPart) return Utf8FromPath(chosen);
    ++part;
  }
  const std::filesystem::path relative = folder.lexically_relative(current);
  return relative.empty() ? std::string(".") : Utf8FromPath(relative);
}

CRollnumAndCPConfigDialog::CRollnumAndCPConfigDialog(const CpConfigDialogSeams& seams, QWidget* parent)
    : QDialog(parent),
      engine_(seams.engine),
      settings_(seams.settings),
      prompter_(seams.prompter),
      console_(seams.console),
      codePage_(seams.codePage),
      clock_(seams.clock) {
  setObjectName(QStringLiteral("CRollnumAndCPConfigDialog"));
  setWindowTitle(UiText("CP 配置文件"));
  setFont(DialogFont(8));
  // ChooseCpDirectory and ChooseFileName ask through these two callables and take an empty text as
  // a cancelled choice.
  folderChooser_ = [](QWidget* owner, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(owner, QString(), startFolder);
  };
  fileChooser_ = [](QWidget* owner, const QString& qtFilter) {
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!qtFilter.isEmpty()) dialog.setNameFilter(qtFilter);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                   : QString();
  };
  // The controls must exist before the calls below, which look them up by id.
  CreateControls();
  ConnectControls();

  // Both check results start green, as the template shows them, until the parse below tells otherwise.
  ShowFileCheck(1, true);
  ShowFileCheck(2, true);
  StartHashPanel();
  // The box has to hold the engine's directory early, because TakeCpDirectoryFromBox copies the
  // box back: an empty box would replace the directory.
  ControlAs<QLineEdit>(cid::kCpDirectory)->setText(PathText(engine_.CpDirectory()));
  engine_.ParseCpConfig();
  RefreshCheckIndicators();
  // Hidden but still in use: ParseAndShow and UpdateConfigFiles read the two check boxes, and both
  // are ticked below, so ParseAndShow goes on to verify the hashes and an update generates them
  // without the operator asking.
  for (const int hidden :
       {cid::kGenerateHashes, cid::kVerifyHashes, cid::kVerifyAfterParse, cid::kGenerateAfterUpdate}) {
    Control(hidden)->hide();
  }
  ControlAs<QCheckBox>(cid::kVerifyAfterParse)->setChecked(true);
  ControlAs<QCheckBox>(cid::kGenerateAfterUpdate)->setChecked(true);
}

// Defined here, where DialogControls and CpHashPanelWidget are complete types, as deleting them
// through the unique pointers requires.
CRollnumAndCPConfigDialog::~CRollnumAndCPConfigDialog() = default;

QWidget* CRollnumAndCPConfigDialog::Control(int controlId) const { return controls_->Find(controlId); }

// Creates the widgets at dialog-unit positions and registers them in controls_ under their ids,
// through which the other methods find them. The hash panel is built towards the end, once its
// check boxes and name boxes exist.
void CRollnumAndCPConfigDialog::CreateControls() {
  controls_ = std::make_unique<DialogControls>(*this);
  DialogControls& place = *controls_;
  const auto button = [&](int controlId, const char* caption, int x, int y, int width, int height) {
    auto* control = new QPushButton(UiText(caption), this);
    control->setAutoDefault(true);
    return place.Place(controlId, control, x, y, width, height);
  };
  const auto edit = [&](int controlId, int x, int y, int width, bool readOnly = false) {
    auto* control = new QLineEdit(this);
    control->setReadOnly(readOnly);
    return place.Place(controlId, control, x, y, width, 14);
  };
  const auto group = [&](int controlId, const char* caption, int x, int y, int width, int height) {
    return place.Place(controlId, new QGroupBox(UiText(caption), this), x, y, width, height);
  };
  const auto label = [&](int controlId, const char* caption, int x, int y, int width) {
    auto* control = new QLabel(UiText(caption), this);
    return place.Place(controlId, control, x, y, width, 8);
  };
  const auto checkBox = [&](int controlId, const char* caption, int x, int y, int width) {
    return place.Place(controlId, new QCheckBox(UiText(caption), this), x, y, width, 10);
  };

  // Group boxes first, so that they lie below the controls they frame.
  QGroupBox* file1Group = group(cid::kFile1Group, "CP_Config_File1.txt", 7, 26, 350, 70);
  QGroupBox* file2Group = group(cid::kFile2Group, "SiteInfo\\CP_Config_File2.txt", 7, 102, 350, 158);
  QGroupBox* hashGroup = group(cid::kHashGroup, QUILLON_TEXT("Hash验证"), 362, 26, 62, 234);

  place.Label(QUILLON_TEXT("CP测试配置文件路径："), 7, 9, 78, 8);
  edit(cid::kCpDirectory, 88, 7, 310);
  button(cid::kChooseDirectory, "...", 402, 7, 22, 14);

  label(cid::kFile1Check, kCheckPassed, 14, 38, 150);
  place.Label("Enable OTP writing:", 14, 54, 118, 8);
  edit(cid::kOtpWritingText, 134, 52, 24, true);
  auto* modes = place.Place(cid::kOtpWritingMode, new QComboBox(this), 162, 52, 160, 80);
  // Entry order is the mode number: ConnectControls writes the chosen index into the mode box and
  // ShowCpValues selects the entry by shown.mode.
  for (const char* mode : kOtpWritingModes) modes->addItem(UiText(mode));
  place.Label("Firmware file to write:", 14, 72, 118, 8);
  edit(cid::kFirmwareFile, 134, 70, 188);
  button(cid::kChooseFirmware, "...", 326, 70, 24, 14);

  label(cid::kFile2Check, kCheckPassed, 14, 114, 150);
  place.Label("4_bytes_RF_syncode file:", 14, 130, 118, 8);
  edit(cid::kSync4File, 134, 128, 188);
  button(cid::kChooseSync4, "...", 326, 128, 24, 14);
  place.Label("3_bytes_RF_syncode file:", 14, 148, 118, 8);
  edit(cid::kSync3File, 134, 146, 188);
  button(cid::kChooseSync3, "...", 326, 146, 24, 14);
  place.Label("RF communication test Frequency:", 14, 166, 118, 8);
  // The boxes are 30 units wide with a gap of 4, so they start at 134, 168 and 202. They are
  // read-only because the operator changes them through the group list beside them.
  for (int k = 0; k < 3; ++k) edit(cid::kFrequency1 + k, 134 + 34 * k, 164, 30, true);
  auto* groups = place.Place(cid::kFrequencyGroup, new QComboBox(this), 238, 164, 84, 120);
  for (const TestFrequencyGroup& entry : kTestFrequencyGroups) groups->addItem(UiText(entry.name));
  place.Label("OTP address to write rollnum:", 14, 184, 118, 8);
  edit(1040, 134, 182, 60);
  place.Label("Rollnum range [min, max]:", 14, 202, 118, 8);
  edit(cid::kRollnumMin, 134, 200, 60);
  edit(cid::kRollnumMax, 198, 200, 60);
  place.Label("Next rollnum:", 14, 220, 118, 8);
  edit(cid::kNextRollnum, 134, 218, 60);
  place.Label("Previous updated rollnum:", 14, 238, 118, 8);
  edit(1044, 134, 236, 60, true);

  // The hash panel: each check box on the row of the file it guards.
  CpHashPanelWidget::Widgets panel;
  panel.group = hashGroup;
  panel.dialog = this;
  // One height per hash entry, indexed by Index(entry); they match the text rows at 38, 72, 114,
  // 130 and 148 to within a unit, so a moved row needs its height changed here too.
  constexpr std::array<int, kCpHashEntryCount> kRows{37, 72, 113, 130, 148};
  for (const CpHashEntry entry : kCpHashEntries) {
    panel.checkBoxes[Index(entry)] = checkBox(kCpHashCheckBoxIds[Index(entry)], "", 368, kRows[Index(entry)], 54);
  }
  button(cid::kGenerateHashes, QUILLON_TEXT("生成Hash文件"), 368, 180, 52, 14);
  button(cid::kVerifyHashes, QUILLON_TEXT("验证Hash文件"), 368, 198, 52, 14);
  checkBox(cid::kGenerateAfterUpdate, QUILLON_TEXT("生成Hash文件"), 368, 218, 52);
  checkBox(cid::kVerifyAfterParse, QUILLON_TEXT("验证Hash文件"), 368, 232, 52);

  button(cid::kParse, QUILLON_TEXT("解析配置文件"), 7, 268, 64, 14);
  button(cid::kUpdate, QUILLON_TEXT("更新配置文件"), 75, 268, 64, 14);
  QPushButton* ok = button(cid::kOk, QUILLON_TEXT("确定"), 318, 268, 50, 14);
  ok->setDefault(true);
  button(cid::kCancel, QUILLON_TEXT("取消"), 374, 268, 50, 14);

  // A frame lying above its controls would take their mouse clicks.
  for (QGroupBox* frame : {file1Group, file2Group, hashGroup}) frame->lower();
  panel.nameBoxes[Index(CpHashEntry::Firmware)] = ControlAs<QLineEdit>(cid::kFirmwareFile);
  panel.nameBoxes[Index(CpHashEntry::Sync4)] = ControlAs<QLineEdit>(cid::kSync4File);
  panel.nameBoxes[Index(CpHashEntry::Sync3)] = ControlAs<QLineEdit>(cid::kSync3File);
  panel_ = std::make_unique<CpHashPanelWidget>(panel);

  setFixedSize(place.ClientSize(kDialogWidth, kDialogHeight));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

void CRollnumAndCPConfigDialog::ConnectControls() {
  // Giving this as the context object ends the connection when the dialog is destroyed, so no
  // handler runs on a dead dialog.
  const auto onClick = [this](int controlId, auto handler) {
    connect(ControlAs<QPushButton>(controlId), &QPushButton::clicked, this, handler);
  };
  onClick(cid::kChooseDirectory, [this] { ChooseCpDirectory(); });
  onClick(cid::kChooseFirmware, [this] { ChooseFileName(cid::kFirmwareFile, QString::fromLatin1(kFirmwareFilter)); });
  onClick(cid::kChooseSync4, [this] { ChooseFileName(cid::kSync4File, QString()); });
  onClick(cid::kChooseSync3, [this] { ChooseFileName(cid::kSync3File, QString()); });
  onClick(cid::kParse, [this] { ParseAndShow(); });
  onClick(cid::kUpdate, [this] { UpdateConfigFiles(); });
  onClick(cid::kGenerateHashes, [this] { GenerateHashes(); });
  onClick(cid::kVerifyHashes, [this] { VerifyHashes(); });
  onClick(cid::kOk, [this] { accept(); });
  onClick(cid::kCancel, [this] { reject(); });

  // Only the operator's choices act: showing the files' values selects entries without touching the boxes.
  connect(ControlAs<QComboBox>(cid::kOtpWritingMode), &QComboBox::activated, this,
          [this](int index) { ControlAs<QLineEdit>(cid::kOtpWritingText)->setText(QString::number(index)); });
  connect(ControlAs<QComboBox>(cid::kFrequencyGroup), &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(kTestFrequencyGroups.size())) return;
    const auto& frequencies = kTestFrequencyGroups[static_cast<std::size_t>(index)].frequencies;
    for (int k = 0; k < 3; ++k) {
      // Written as decimal text into the boxes alone; the engine gets it when ReadCpControls runs.
      ControlAs<QLineEdit>(cid::kFrequency1 + k)->setText(QString::number(frequencies[static_cast<std::size_t>(k)]));
    }
  });
  Control(cid::kCpDirectory)->installEventFilter(this);
  Control(cid::kNextRollnum)->installEventFilter(this);
}

// Watches two boxes for focus changes and passes the event on in both cases, so the boxes still
// handle their focus themselves.
bool CRollnumAndCPConfigDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Control(cid::kCpDirectory) && event->type() == QEvent::FocusOut) TakeCpDirectoryFromBox();
  if (watched == Control(cid::kNextRollnum) && event->type() == QEvent::FocusIn) KeepNextRollnumInRange();
  return QDialog::eventFilter(watched, event);
}

void CRollnumAndCPConfigDialog::StartHashPanel() {
  hashOk_ = kCpHashFlagsAtStart;
  panel_->Reset();
  panel_->ShowHashOk(hashOk_);
}

// Called by the button handlers too, since Enter can trigger the default button while the
// directory box keeps the focus and no FocusOut has come.
void CRollnumAndCPConfigDialog::TakeCpDirectoryFromBox() {
  engine_.SetCpDirectory(TextPath(ControlAs<QLineEdit>(cid::kCpDirectory)->text()));
}

// Replaces the next rollnum by the minimum's text when it lies outside the range, both ends
// included: with 100 to 200, 250 becomes 100 and 200 stays. With a minimum above the maximum no
// value fits, so the minimum is taken.
void CRollnumAndCPConfigDialog::KeepNextRollnumInRange() {
  const auto text = [this](int controlId) { return ControlAs<QLineEdit>(controlId)->text(); };
  const std::uint32_t low = ConvertCpNumber(text(cid::kRollnumMin).toStdString(), 0);
  const std::uint32_t high = ConvertCpNumber(text(cid::kRollnumMax).toStdString(), 0);
  const std::uint32_t next = ConvertCpNumber(text(cid::kNextRollnum).toStdString(), 0);
  if (next < low || next > high) ControlAs<QLineEdit>(cid::kNextRollnum)->setText(text(cid::kRollnumMin));
}

void CRollnumAndCPConfigDialog::ShowFileCheck(int file, bool ok) {
  auto* check = ControlAs<QLabel>(file == 1 ? cid::kFile1Check : cid::kFile2Check);
  check->setText(UiText(ok ? kCheckPassed : kCheckFailed));
  const QColor& colour = ok ? kPassColour : kFailColour;
  SetCaptionColour(*check, colour);
  SetCaptionColour(*Control(file == 1 ? cid::kFile1Group : cid::kFile2Group), colour);
}

void CRollnumAndCPConfigDialog::RefreshCheckIndicators() {
  ShowFileCheck(1, engine_.Config().cpFile1Ok);
  ShowFileCheck(2, engine_.Config().cpFile2Ok);
  ShowCpValues();
  // Paints at once, so the parse result is visible before ParseAndShow goes on to the hashes in
  // the same click.
  repaint();
}

void CRollnumAndCPConfigDialog::ShowCpValues() {
  const CpRawValues& raw = engine_.Config().raw;
  // The boxes show the texts; the numbers only pick the combo entries, and the engine's own values stay as they are.
  const CpValues shown = ConvertCpConfig(raw, console_);
  for (std::size_t key = 0; key < kCpKeyCount; ++key)
    ControlAs<QLineEdit>(ValueBoxId(key))->setText(FromUtf8(raw[key]));
  // A mode outside the list selects no entry (-1), while its text still stands in the box.
  ControlAs<QComboBox>(cid::kOtpWritingMode)
      ->setCurrentIndex(shown.mode < kOtpWritingModes.size() ? static_cast<int>(shown.mode) : -1);
  ControlAs<QComboBox>(cid::kFrequencyGroup)->setCurrentIndex(FindTestFrequencyGroup(shown.testFrequency));
}

// Overwrites the engine's raw texts with what the boxes hold, read-only ones included; the
// converted numbers are untouched until the next parse.
void CRollnumAndCPConfigDialog::ReadCpControls() {
  CpRawValues& raw = engine_.Config().raw;
  for (std::size_t key = 0; key < kCpKeyCount; ++key) {
    raw[key] = ControlAs<QLineEdit>(ValueBoxId(key))->text().toStdString();
  }
}

void CRollnumAndCPConfigDialog::ChooseCpDirectory() {
  const QString chosen = folderChooser_(this, ControlAs<QLineEdit>(cid::kCpDirectory)->text());
  if (chosen.isEmpty()) return;
  const std::filesystem::path folder = TextPath(chosen);
  engine_.SetCpDirectory(folder);
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  // Without a current directory there is nothing to be relative to, so the full path is stored.
  // The engine and the box keep the chosen folder while the setting may be shorter: /app/cp is
  // stored as "cp" when /app is current.
  settings_.SetString(kSettingCpConfigFilePath,
                      error ? Utf8FromPath(folder) : CpDirectorySettingValue(folder, current));
  ControlAs<QLineEdit>(cid::kCpDirectory)->setText(chosen);
}

void CRollnumAndCPConfigDialog::ChooseFileName(int boxId, const QString& windowsFilter) {
  const QString chosen = fileChooser_(this, WindowsFilterToQt(windowsFilter));
  if (chosen.isEmpty()) return;
  // Only the name: the configuration names these files relative to the CP directory or its SiteInfo folder.
  ControlAs<QLineEdit>(boxId)->setText(QFileInfo(chosen).fileName());
}

CpHashSeams CRollnumAndCPConfigDialog::HashSeams() const { return CpHashSeams{prompter_, clock_, codePage_}; }

void CRollnumAndCPConfigDialog::ParseAndShow() {
  TakeCpDirectoryFromBox();
  engine_.ParseCpConfig();
  RefreshCheckIndicators();
  if (ControlAs<QCheckBox>(cid::kVerifyAfterParse)->isChecked()) {
    VerifyHashes();
    RefreshCheckIndicators();
  }
}

bool CRollnumAndCPConfigDialog::UpdateConfigFiles() {
  TakeCpDirectoryFromBox();
  // Asked before ReadCpControls, so that a refusal leaves the engine's raw texts as they were.
  // False means just this refusal; a failed write still returns true and shows up in the labels.
  if (!prompter_.AskOkCancelWarning(UiText(kUpdateQuestion).toStdString())) return false;
  ReadCpControls();
  const CpRawValues& raw = engine_.Config().raw;
  // Every finding is shown before anything is written; the files are written whatever it found.
  const CpValues typed = ConvertCpConfig(raw, console_);
  // They start true because ValidateCpConfig reports by clearing them.
  bool file1Ok = true;
  bool file2Ok = true;
  // The verdict is in the two flags the check clears; its return value only sums them up.
  static_cast<void>(ValidateCpConfig(typed, raw, file1Ok, file2Ok, prompter_));
  CpWrittenTexts texts;
  for (std::size_t key = 0; key < texts.size(); ++key) texts[key] = raw[key];
  const CpWriteResult written = engine_.WriteCpConfig(texts);
  // After the write, so that the hashes belong to the new files.
  if (ControlAs<QCheckBox>(cid::kGenerateAfterUpdate)->isChecked()) GenerateHashes();
  // The engine's flags and values stay those of the last parse; the next parse sets them.
  ShowFileCheck(1, written.file1Written && file1Ok);
  ShowFileCheck(2, written.file2Written && file2Ok);
  repaint();
  return true;
}

void CRollnumAndCPConfigDialog::GenerateHashes() {
  TakeCpDirectoryFromBox();
  GenerateCpHashes(engine_.CpDirectory(), *panel_, hashOk_, HashSeams());
}

void CRollnumAndCPConfigDialog::VerifyHashes() {
  TakeCpDirectoryFromBox();
  VerifyCpHashes(engine_.CpDirectory(), *panel_, hashOk_, HashSeams());
}

void CRollnumAndCPConfigDialog::accept() {
  // A cancelled confirmation writes nothing; the parse then brings back what the files hold.
  UpdateConfigFiles();
  // Parses in both cases, so that the engine leaves the dialog with the values in the files and
  // not with texts typed into raw.
  ParseAndShow();
  QDialog::accept();
}

// Qt calls done from both accept and reject, so this also runs on Cancel, which matters because
// merely opening the dialog has parsed the files again.
void CRollnumAndCPConfigDialog::done(int result) {
  QDialog::done(result);
  if (engine_.RollnumEnabled()) {
    // The codes are loaded before the display, so that ShowRollnum runs with those for the current
    // configuration.
    engine_.LoadSyncCodes();
    engine_.ShowRollnum();
  }
}

}  // namespace quillon::ui
