// CRollnumAndCPConfigDialog, the CP configuration dialog ("CP 配置文件") with its rolling-code settings.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "cpconfig/cp_config.h"
#include "hash/cp_hash_files.h"
#include "hash/cp_hash_panel.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/prompter.h"
#include "platform/settings_store.h"
#include "rollnum/rollnum_engine.h"
#include "ui/ui_text.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The CP configuration dialog "CP 配置文件": the CP directory, the settings of CP_Config_File1.txt and
// SiteInfo\CP_Config_File2.txt with a format-and-parameter check per file, the rewrite of both files, and the
// "Hash验证" panel that guards the CP file set with MD5 lists.
//
// The dialog keeps no configuration of its own: it shows and edits the CpConfig of the rolling-code engine that the
// main window holds, so every parse it makes is the engine's state, and a file 2 it writes replaces a rolling code
// the engine could not save. A fresh dialog is made for each opening; it starts from the files, never from earlier
// edits.
namespace quillon::ui {

class CpHashPanelWidget;
class DialogControls;

// The eight test-frequency groups of combo box 1002, each three frequencies.
struct TestFrequencyGroup {
  const char* name;
  std::array<std::uint32_t, 3> frequencies;
};
inline constexpr std::array<TestFrequencyGroup, 8> kTestFrequencyGroups{{
    {"Group 1", {2486, 2487, 2488}},
    {"Group 2", {2491, 2492, 2493}},
    {"Group 3", {2498, 2499, 2500}},
    {"Group 4", {2503, 2504, 2505}},
    {"Group 5", {2508, 2509, 2510}},
    {"Group 6", {2514, 2515, 2516}},
    {"Group 7", {2519, 2520, 2521}},
    {"Group 8", {2524, 2525, 2526}},
}};
// The index of the first group with exactly these frequencies, in this order; -1 when none has them.
int FindTestFrequencyGroup(const std::array<std::uint32_t, 3>& frequencies);

// The four texts of combo box 1010, one per value of "Enable OTP writing".
inline constexpr std::array<const char*, 4> kOtpWritingModes{
    QUILLON_TEXT("0:  OTPBIST(Y), 代码(N), 滚码(N)"), QUILLON_TEXT("1:  OTPBIST(N), 代码(Y), 滚码(Y)"),
    QUILLON_TEXT("2:  OTPBIST(N), 代码(Y), 滚码(N)"), QUILLON_TEXT("3:  OTPBIST(N), 代码(N), 滚码(Y)")};

// What "CPConfigFilePath" stores for a chosen folder: the folder relative to `currentDirectory` when it lies
// inside it (so the whole tree can move with the working directory; "." for the directory itself), else the full
// path. Both paths are compared part by part, after "." and ".." were resolved.
std::string CpDirectorySettingValue(const std::filesystem::path& chosen, const std::filesystem::path& currentDirectory);

// What the dialog works with; the main window owns all of it.
struct CpConfigDialogSeams {
  RollnumEngine& engine;     // the CP directory, the configuration and the rolling-code state
  SettingsStore& settings;   // "CPConfigFilePath"
  Prompter& prompter;        // the dialog's and the hash runs' boxes (the parse and the write use the engine's)
  Console& console;          // the conversion traces of the display
  const CodePage& codePage;  // 8-bit text of the hash lists
  SecondsClock& clock;       // elapsed seconds in the hash panel's captions
};

class CRollnumAndCPConfigDialog final : public QDialog {
  Q_OBJECT

 public:
  // Asks for a folder; its full path, or an empty text when cancelled.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;
  // Asks for an existing file with a Qt name filter (empty for all files); its full path, or an empty text.
  using FileChooser = std::function<QString(QWidget* parent, const QString& qtFilter)>;

  // Opens: the CP directory in 1045, both files parsed and shown with their check results, the hash panel in its
  // start state (all flags true; the three configuration files checked; 1008, 1009, 1021, 1022 hidden, 1021 and
  // 1022 checked).
  explicit CRollnumAndCPConfigDialog(const CpConfigDialogSeams& seams, QWidget* parent = nullptr);
  ~CRollnumAndCPConfigDialog() override;

  // A control by its numeric id (objectName "id<id>"); nullptr for an unknown id.
  QWidget* Control(int controlId) const;
  template <class T>
  T* ControlAs(int controlId) const {
    return dynamic_cast<T*>(Control(controlId));
  }

  void SetFolderChooser(FolderChooser chooser) { folderChooser_ = std::move(chooser); }
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

  const CpHashFlags& HashOk() const { return hashOk_; }

  // 1048 and 1049 from the file flags with their colours, the values shown anew, the dialog redrawn.
  void RefreshCheckIndicators();
  // Fills the value boxes and the two combo boxes from the configuration's raw texts.
  void ShowCpValues();
  // Copies the texts of 1050 and 1034 to 1044 into the configuration's raw texts.
  void ReadCpControls();

  // Button 1000: a folder picker; the chosen folder becomes the CP directory and is stored.
  void ChooseCpDirectory();
  // Button 1006 "解析配置文件": parse, show, and verify the hash lists when 1021 is checked.
  void ParseAndShow();
  // Button 1007 "更新配置文件": after the confirmation, check the boxes' values, rewrite both files, generate the
  // hash lists when 1022 is checked, and show each file's result. False when the operator cancelled.
  bool UpdateConfigFiles();
  // Button 1008: the hash lists of the checked entries written anew.
  void GenerateHashes();
  // Button 1009: the checked entries verified against their hash lists.
  void VerifyHashes();
  // Button 1 "确定": the update (confirmation included), the parse with its verification, and close.
  void accept() override;
  // Closing, either way. While rolling-code burning is on, the sync codes are loaded for the next rollnum the
  // dialog's parse left and the main window's group shows them, so that the next chip never receives a code with
  // the sync codes of another (burning goes off when the new state is unusable). With burning off nothing changes
  // until it is switched on, which reads the configuration again.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectControls();
  void StartHashPanel();
  // The CP directory from 1045's text (its focus loss; also before anything that reads the files, so that a path
  // confirmed with Enter is the one used).
  void TakeCpDirectoryFromBox();
  // 1043 gaining the focus: a code outside [1041, 1042] is replaced by the text of 1041.
  void KeepNextRollnumInRange();
  void ChooseFileName(int boxId, const QString& windowsFilter);
  void ShowFileCheck(int file, bool ok);
  CpHashSeams HashSeams() const;

  RollnumEngine& engine_;
  SettingsStore& settings_;
  Prompter& prompter_;
  Console& console_;
  const CodePage& codePage_;
  SecondsClock& clock_;

  std::unique_ptr<DialogControls> controls_;
  std::unique_ptr<CpHashPanelWidget> panel_;
  CpHashFlags hashOk_{kCpHashFlagsAtStart};
  FolderChooser folderChooser_;
  FileChooser fileChooser_;
};

}  // namespace quillon::ui
