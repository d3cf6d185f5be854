/*
 * Runs the CP configuration dialog over a real engine and a temporary CP directory, and checks the
 * boxes, the files on disk, the engine and the recorded messages against one another. A test
 * usually writes the directory, calls Open(), whose new dialog parses the files at once, then
 * edits boxes and clicks buttons by control id. Files must therefore be in place before Open() for
 * their values to show. Edited text reaches the engine only by way of the files: an update writes
 * them and the next parse reads them back. Questions take their answers from the scripted
 * prompter, so these are set before the click.
 */
#include "ui/cp_config_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_directory.h"
#include "dialog_test_support.h"
#include "support/hash_fakes.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "rollnum/rollnum_engine.h"
#include "rollnum/rollnum_view.h"
#include "support/cp_directory_builder.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/widget_text_target.h"

namespace quillon::ui::testing {
namespace {

namespace fs = std::filesystem;
using Messages = std::vector<std::string>;
using quillon::testing::TempDir;

// In the order of CpDirectoryBuilder's values, so an index serves both: values[1], the firmware
// name, shows in 1034, values[4] to values[6], the frequencies, in 1037 to 1039, and values[10],
// the next rolling code, in 1043.
constexpr std::array<int, 12> kValueBoxes{1050, 1034, 1035, 1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044};
const char* const kUpdateQuestion = "更新配置文件后，原有设置将无法恢复，确定要更新吗？";

// The rolling-code engine of a main window over a CP directory in a temporary folder, and the dialog over it.
class CpConfigDialogTest : public DialogTest<CRollnumAndCPConfigDialog> {
 protected:
  TempDir dir;
  quillon::testing::CpDirectoryBuilder files;
  quillon::testing::FixedClock clock;
  quillon::testing::RecordingConsole console;
  quillon::testing::ScriptedPrompter prompter;
  OperationLog log{clock};
  CodePage codePage{"ASCII"};
  ImageBuffer image;
  NullGridView grid;
  PlainRollnumView view;
  MemorySettingsStore settings;
  // Members are initialised in the order of their declaration, so the engine has to stay below
  // everything its seams are built from.
  RollnumEngine engine{RollnumSeams{image, grid, view, settings, CpSeams{console, log, prompter, codePage}}};
  // The captions expected below all read "0s"; the elapsed time has to come from this clock, not
  // from the speed of the machine.
  quillon::testing::TickingSecondsClock seconds{500, 0};

  // A complete CP directory: both configuration files, the sync-code files and the firmware file.
  void WriteCpDirectory() {
    files.WriteTo(dir, 4);
    // The name matches the firmware entry the builder writes into file 1, so the firmware's hash
    // list can be written and verified.
    dir.WriteFile("firmware.bin", std::string(700, '\x3C'));
  }
  // Building the dialog parses the directory, so the log and the engine have changed when this
  // returns. A second call replaces the dialog, and edits not written are gone. Tests that depend
  // on focus, painting, visibility or geometry pass true.
  void Open(bool show = false) {
    engine.SetCpDirectory(dir.Path());
    dialog = std::make_unique<CRollnumAndCPConfigDialog>(
        CpConfigDialogSeams{engine, settings, prompter, console, codePage, seconds});
    if (show) ShowActive();
  }
  QColor Colour(int controlId) { return CaptionColour(*dialog->Control(controlId)); }
  std::string File1Text() const { return TempDir::ReadFile(CpFile1Path(dir.Path())); }
  std::string File2Text() const { return TempDir::ReadFile(CpFile2Path(dir.Path())); }
  fs::path Hash(const char* name) const { return dir.Path() / "Hash" / name; }
  // In the order in which the checks run, which is not that of the ids: file 1 (1014), firmware
  // (1016), file 2 (1015), then the sync4 and sync3 files (1017, 1018). An empty caption means
  // that no check has run for that box.
  std::vector<QString> HashCaptions() {
    std::vector<QString> captions;
    for (const int id : {1014, 1016, 1015, 1017, 1018}) captions.push_back(Get<QCheckBox>(id).text());
    return captions;
  }
  // File 1 green or red, file 2 green or red, as indicators and group captions show them.
  void ExpectFileChecks(bool file1Ok, bool file2Ok) {
    // The check label and the caption of its group box have to agree in colour; a change to one
    // alone fails here.
    const auto expect = [&](bool ok, int check, int group) {
      EXPECT_EQ(Get<QLabel>(check).text(),
                ok ? QStringLiteral("格式与参数检查：√") : QStringLiteral("格式与参数检查：X"));
      EXPECT_EQ(Colour(check), ok ? kPassColour : kFailColour) << check;
      EXPECT_EQ(Colour(group), ok ? kPassColour : kFailColour) << group;
    };
    expect(file1Ok, 1048, 1046);
    expect(file2Ok, 1049, 1047);
  }
};

TEST_F(CpConfigDialogTest, OpeningOnAnEmptyDirectoryShowsBothFilesRedAndNothingElse) {
  Open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("CP 配置文件"));
  EXPECT_EQ(log.Text(),
            "Warning: Failed to open file: CP_Config_File1.txt.\r\nWarning: Failed to open file: "
            "CP_Config_File2.txt.\r\n");
  // Files missing at opening are reported in the log alone; no box stops the operator before the
  // dialog is up.
  EXPECT_TRUE(prompter.messages.empty());
  ExpectFileChecks(false, false);
  EXPECT_EQ(Text(1045), QString::fromStdString(dir.Path().string()));
  for (const int box : kValueBoxes) EXPECT_TRUE(Text(box).isEmpty()) << box;
  EXPECT_EQ(Get<QComboBox>(1010).currentIndex(), -1);
  EXPECT_EQ(Get<QComboBox>(1002).currentIndex(), -1);

  // The hash panel's start: empty green captions, the three configuration files checked, the helpers hidden.
  EXPECT_EQ(HashCaptions(), std::vector<QString>(5));
  for (const int id : {1014, 1016, 1015}) EXPECT_TRUE(Get<QCheckBox>(id).isChecked()) << id;
  for (const int id : {1017, 1018}) EXPECT_FALSE(Get<QCheckBox>(id).isChecked()) << id;
  for (const int id : {1014, 1016, 1015, 1017, 1018, 1087}) EXPECT_EQ(Colour(id), kPassColour) << id;
  EXPECT_EQ(Get<QGroupBox>(1087).title(), QStringLiteral("Hash验证"));
  // Hidden, but still in force: 1021 decides whether a parse verifies the hash lists and 1022
  // whether an update writes them. Tests further down switch both and click 1008.
  for (const int id : {1008, 1009, 1021, 1022}) EXPECT_TRUE(dialog->Control(id)->isHidden()) << id;
  EXPECT_TRUE(Get<QCheckBox>(1021).isChecked());
  EXPECT_TRUE(Get<QCheckBox>(1022).isChecked());
  // The same flags stand after a run in which the three checked lists verified, so they mean "no
  // failure seen", not "verified".
  EXPECT_EQ(dialog->HashOk(), kCpHashFlagsAtStart);
}

TEST_F(CpConfigDialogTest, OpeningShowsTheFilesTextsAndTheirEntries) {
  files.values[0] = "3";
  // The leading zero makes this octal: the box shows "010" as it stands in the file, while the
  // engine's minimum at the end of the test is 8.
  files.values[8] = "010";
  WriteCpDirectory();
  Open();
  ExpectFileChecks(true, true);
  for (std::size_t key = 0; key < kValueBoxes.size(); ++key) {
    EXPECT_EQ(Text(kValueBoxes[key]), QString::fromUtf8(files.values[key])) << kValueBoxes[key];
  }
  EXPECT_EQ(Get<QComboBox>(1010).currentText(), QStringLiteral("3:  OTPBIST(N), 代码(N), 滚码(Y)"));
  EXPECT_EQ(Get<QComboBox>(1002).currentText(), QStringLiteral("Group 1"));
  // The display converts a copy: the trace appears again, the engine's values are those of its own parse.
  const std::string radixLine = "\r\nRadix of \"Next rollnum\" in config file is 16.\r\n\r\n";
  // First and last position differ only when the line stands in the trace at least twice. If it
  // were missing, both would be npos and the check would fail as well.
  EXPECT_NE(console.text.find(radixLine), console.text.rfind(radixLine));
  EXPECT_EQ(engine.RollnumMin(), 8U);
}

TEST_F(CpConfigDialogTest, FrequencyGroupIsShownOnlyForAnExactMatch) {
  struct Case {
    std::array<const char*, 3> frequencies;
    int group;
  };
  // All three frequencies and their order count: 2524, 2525, 2526 is entry 7, the same numbers
  // reversed are no group, and one differing number (2501 for 2500) is enough to miss. The -1 is
  // also QComboBox's index for no choice, so the list then shows nothing.
  for (const Case& c : {Case{{"2498", "2499", "2500"}, 2}, Case{{"2498", "2499", "2501"}, -1},
                        Case{{"2526", "2525", "2524"}, -1}, Case{{"2524", "2525", "2526"}, 7}}) {
    for (std::size_t k = 0; k < 3; ++k) files.values[4 + k] = c.frequencies[k];
    WriteCpDirectory();
    Open();
    EXPECT_EQ(Get<QComboBox>(1002).currentIndex(), c.group) << c.frequencies[0] << " " << c.frequencies[2];
  }
  EXPECT_EQ(FindTestFrequencyGroup({2486, 2487, 2488}), 0);
  EXPECT_EQ(FindTestFrequencyGroup({0, 0, 0}), -1);
}

TEST_F(CpConfigDialogTest, ChoicesFillTheReadOnlyBoxes) {
  Open();
  ChooseFromList(Get<QComboBox>(1002), 2);
  EXPECT_EQ(Text(1037), QStringLiteral("2498"));
  EXPECT_EQ(Text(1038), QStringLiteral("2499"));
  EXPECT_EQ(Text(1039), QStringLiteral("2500"));
  ChooseFromList(Get<QComboBox>(1010), 2);
  EXPECT_EQ(Get<QComboBox>(1010).currentText(), QStringLiteral("2:  OTPBIST(N), 代码(Y), 滚码(N)"));
  EXPECT_EQ(Text(1050), QStringLiteral("2"));
  // These boxes are filled by the two lists, except 1044, whose line in the file an update writes
  // from box 1043. Typing into any of them would break that tie.
  for (const int id : {1050, 1037, 1038, 1039, 1044}) EXPECT_TRUE(Get<QLineEdit>(id).isReadOnly()) << id;
  for (const int id : {1045, 1034, 1035, 1036, 1040, 1041, 1042, 1043}) {
    EXPECT_FALSE(Get<QLineEdit>(id).isReadOnly()) << id;
  }
}

TEST_F(CpConfigDialogTest, NextRollnumOutsideTheRangeIsReplacedWhenTheBoxTakesTheFocus) {
  Open(true);
  SetText(1041, "0x10");
  SetText(1042, "0x20");
  struct Case {
    const char* typed;
    const char* shown;
  };
  // The range is 16 to 32 and each text is read by its prefix: "020" is octal 16, inside, and
  // keeps its spelling; "33" is decimal and one too high; "0xF" is 15 and one too low. A code
  // outside is replaced by the text of the minimum box.
  for (const Case& c :
       {Case{"0x30", "0x10"}, Case{"0x15", "0x15"}, Case{"020", "020"}, Case{"33", "0x10"}, Case{"0xF", "0x10"}}) {
    SetText(1043, c.typed);
    // The focus has to leave first: setFocus() on a box that already has it sends no focus event,
    // and from the second case on 1043 still holds it.
    Get<QLineEdit>(1041).setFocus();
    Get<QLineEdit>(1043).setFocus();
    EXPECT_EQ(Text(1043), QString::fromUtf8(c.shown)) << c.typed;
  }
}

TEST_F(CpConfigDialogTest, UpdateWithAnInvalidValueWarnsFirstWritesAnywayAndShowsFile2Red) {
  WriteCpDirectory();
  Open();
  SetText(1040, "14000");
  prompter.answers = {true};
  std::string file2AtWarning;
  // Runs at each message, so what remains is file 2 as it was at the last one, the warning. That
  // it equals the old text proves that the warning comes before the write.
  prompter.onMessage = [&](std::string_view) { file2AtWarning = File2Text(); };
  const std::string file2Before = File2Text();
  Click(1007);

  const std::string warning = "Warning: Value of \"OTP address to write rollnum\" out of range: 4000\r\n";
  EXPECT_EQ(prompter.messages, (Messages{kUpdateQuestion, warning}));
  EXPECT_EQ(prompter.warnings, (Messages{kUpdateQuestion}));
  EXPECT_EQ(file2AtWarning, file2Before);
  EXPECT_NE(File2Text().find("OTP address to write rollnum: 14000\r\n"), std::string::npos);
  EXPECT_EQ(File1Text(), files.File1());
  ExpectFileChecks(true, false);
  // The engine's check results and values change only with the next parse.
  EXPECT_TRUE(engine.Config().cpFile2Ok);
  EXPECT_EQ(engine.OtpAddress(), 0x1FF0);
  // With 1022 checked the three configuration files' lists were written.
  EXPECT_TRUE(fs::exists(Hash("CP_Config_File1.md5")));
  EXPECT_TRUE(fs::exists(Hash("firmware.md5")));
  EXPECT_TRUE(fs::exists(Hash("CP_Config_File2.md5")));

  // This parse reads the value just written, so now the engine's own flag falls too; until here
  // only the dialog's display was red.
  Click(1006);
  EXPECT_FALSE(engine.Config().cpFile2Ok);
  ExpectFileChecks(true, false);
}

TEST_F(CpConfigDialogTest, UpdateWritesTheNextRollnumIntoBothRollnumLines) {
  WriteCpDirectory();
  Open();
  SetText(1043, "0x00001B00");
  // A decoy: the "Previous updated rollnum" line must take the text of 1043, not what stands in
  // this box.
  SetText(1044, "0x10");
  prompter.answers = {true};
  EXPECT_TRUE(dialog->UpdateConfigFiles());
  const std::string file2 = File2Text();
  EXPECT_TRUE(
      file2.ends_with("\r\nRollnum max: 0x00001FFF\r\nNext rollnum: 0x00001B00\r\n"
                      "Previous updated rollnum: 0x00001B00\r\n"))
      << file2;
  EXPECT_EQ(prompter.messages, (Messages{kUpdateQuestion}));
  ExpectFileChecks(true, true);
}

TEST_F(CpConfigDialogTest, CancelledUpdateWritesNothing) {
  WriteCpDirectory();
  Open();
  SetText(1034, "other.bin");
  prompter.answers = {false};
  EXPECT_FALSE(dialog->UpdateConfigFiles());
  EXPECT_EQ(File1Text(), files.File1());
  EXPECT_EQ(File2Text(), files.File2());
  // The hash lists belong to the update as well: with 1022 checked they would be written, but not
  // before the question is answered with yes.
  EXPECT_FALSE(fs::exists(dir.Path() / "Hash"));
  // Called directly, a refused update leaves the edits in the boxes. The OK button goes on to
  // parse after the refusal, and there they are lost.
  EXPECT_EQ(Text(1034), QStringLiteral("other.bin"));
}

TEST_F(CpConfigDialogTest, UpdateThatCannotWriteFile2ShowsItRed) {
  files.WriteTo(dir, 4);
  fs::remove(CpFile2Path(dir.Path()));
  Open();
  prompter.answers = {true};
  prompter.messages.clear();
  SetText(1034, "firmware.bin");
  // With no lists to write, no message about them can follow the file warning that back() looks
  // for.
  Get<QCheckBox>(1022).setChecked(false);
  // True means that the operator confirmed, not that both files were written: file 2 is still
  // missing afterwards, because an update does not create it. A caller that needs the outcome has
  // to look at the checks.
  EXPECT_TRUE(dialog->UpdateConfigFiles());
  EXPECT_EQ(prompter.messages.back(), "Warning: Failed to open file: CP_Config_File2.txt.\r\n");
  EXPECT_FALSE(fs::exists(CpFile2Path(dir.Path())));
  EXPECT_EQ(File1Text(), files.File1());
  // File 2's values are all empty, so the check clears its flag too; file 1 was written with valid values.
  ExpectFileChecks(true, false);
}

TEST_F(CpConfigDialogTest, WrittenFile2ReplacesARollingCodeTheEngineCouldNotSave) {
  WriteCpDirectory();
  engine.SetCpDirectory(dir.Path());
  engine.ParseCpConfig();
  // A save with no place to cut the file leaves the code unsaved.
  engine.Config().rollnumTail.reset();
  EXPECT_FALSE(engine.SaveNextRollnum());
  ASSERT_TRUE(engine.UnsavedRollnum().has_value());
  prompter.messages.clear();

  Open();
  // The parse at opening must not drop the unsaved code; it goes when the confirmed update has
  // written file 2, which then holds the code that counts.
  EXPECT_TRUE(engine.UnsavedRollnum().has_value());
  prompter.answers = {true};
  dialog->UpdateConfigFiles();
  EXPECT_FALSE(engine.UnsavedRollnum().has_value());
}

TEST_F(CpConfigDialogTest, ParseVerifiesTheHashListsAndShowsTheOutcomeInColour) {
  WriteCpDirectory();
  Open(true);
  prompter.answers = {true};
  dialog->UpdateConfigFiles();  // writes the lists
  prompter.messages.clear();

  // Set up before the click, because it has to record what the box paints while the handler is
  // still running.
  PaintedCaptions painted(Get<QCheckBox>(1014));
  Click(1006);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(HashCaptions(), (std::vector<QString>{"√, 0s", "√, 0s", "√, 0s", "", ""}));
  // The caption was painted while the run went on, without a return to the event loop.
  EXPECT_NE(std::find(painted.captions.begin(), painted.captions.end(), QStringLiteral("√, 0s")),
            painted.captions.end());
  EXPECT_EQ(dialog->HashOk(), kCpHashFlagsAtStart);
  for (const int id : {1014, 1016, 1015, 1087}) EXPECT_EQ(Colour(id), kPassColour) << id;

  fs::remove_all(dir.Path() / "Hash");
  Click(1006);
  // Each missing list gives a message of its own, in the order of the run: one failure does not
  // keep the later files from being checked.
  EXPECT_EQ(prompter.messages,
            (Messages{"Verification fails: MD5 file not found: \r\n\r\n" + Hash("CP_Config_File1.md5").string(),
                      "Hash verification fails: MD5 file not found: \r\n\r\n" + Hash("firmware.md5").string(),
                      "Verification fails: MD5 file not found: \r\n\r\n" + Hash("CP_Config_File2.md5").string()}));
  EXPECT_EQ(HashCaptions(), (std::vector<QString>{"X, 0s", "X, 0s", "X, 0s", "", ""}));
  // The last two flags stay true because their boxes are unchecked and those files were not looked
  // at.
  EXPECT_EQ(dialog->HashOk(), (CpHashFlags{false, false, false, true, true}));
  for (const int id : {1014, 1016, 1015, 1087}) EXPECT_EQ(Colour(id), kFailColour) << id;
  for (const int id : {1017, 1018}) EXPECT_EQ(Colour(id), kPassColour) << id;

  // Without 1021 the parse verifies nothing.
  prompter.messages.clear();
  Get<QCheckBox>(1021).setChecked(false);
  Click(1006);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CpConfigDialogTest, SyncCodeFilesAreFormatCheckedWhenTheirBoxesAreChecked) {
  WriteCpDirectory();
  // Replaces the builder's file by one whose second line has eight characters but ends in G, which
  // is no hexadecimal digit; the message below names that line and its text.
  dir.WriteFile("SiteInfo/sync4.txt", "A1B2C3D4\r\n1234567G\r\n");
  Open();
  Get<QCheckBox>(1014).setChecked(false);
  Get<QCheckBox>(1016).setChecked(false);
  Get<QCheckBox>(1015).setChecked(false);
  Get<QCheckBox>(1017).setChecked(true);
  Get<QCheckBox>(1018).setChecked(true);
  // This button writes lists instead of verifying them, so success reads "100%" here and not "√".
  Click(1008);
  const std::string path = (dir.Path() / "SiteInfo" / "sync4.txt").string();
  EXPECT_EQ(prompter.messages, (Messages{"Format checking fails: Illegal characters in string.\n\n" + path +
                                         "\n\nLine = 2\nstring = 1234567G"}));
  EXPECT_EQ(HashCaptions(), (std::vector<QString>{"", "", "", "X, 0s", "100%, 0s"}));
  EXPECT_EQ(Colour(1017), kFailColour);
  EXPECT_EQ(Colour(1018), kPassColour);
  // One failed file is enough to turn the panel's caption red, although 1018 beside it stays
  // green.
  EXPECT_EQ(Colour(1087), kFailColour);
  // The format check comes before the list: a file that fails gets none, and the run still goes on
  // to the next file.
  EXPECT_FALSE(fs::exists(Hash("sync4.md5")));
  EXPECT_TRUE(fs::exists(Hash("sync3.md5")));
}

TEST_F(CpConfigDialogTest, OkUpdatesParsesVerifiesAndCloses) {
  WriteCpDirectory();
  Open(true);
  SetText(1042, "0x00002FFF");
  prompter.answers = {true};
  Click(1);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  // The new maximum can reach the engine only through file 2, so this shows that the parse ran
  // after the write. The captions below show in the same way that the lists were written before
  // they were verified.
  EXPECT_EQ(engine.RollnumMax(), 0x2FFFU);
  EXPECT_EQ(HashCaptions(), (std::vector<QString>{"√, 0s", "√, 0s", "√, 0s", "", ""}));
  EXPECT_EQ(prompter.messages, (Messages{kUpdateQuestion}));
}

TEST_F(CpConfigDialogTest, OkWithTheConfirmationCancelledDiscardsTheEdits) {
  WriteCpDirectory();
  Open(true);
  SetText(1042, "0x00002FFF");
  prompter.answers = {false};
  Click(1);
  // Refusing the question cancels the update, not the OK: the dialog still parses and closes as
  // accepted. The parse reloads the untouched file, which puts the old maximum back into the box.
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(File2Text(), files.File2());
  EXPECT_EQ(engine.Config().raw[Index(CpKey::RollnumMax)], "0x00001FFF");
  EXPECT_EQ(Text(1042), QStringLiteral("0x00001FFF"));
}

TEST_F(CpConfigDialogTest, CancelWritesNothingAndKeepsTheOpeningParse) {
  WriteCpDirectory();
  Open(true);
  SetText(1034, "other.bin");
  Click(2);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(File1Text(), files.File1());
  // The engine holds what the opening parse read. The typed name never got there, and Cancel does
  // not undo that parse.
  EXPECT_EQ(engine.Config().raw[Index(CpKey::FirmwareFile)], "firmware.bin");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CpConfigDialogTest, ClosingWhileBurningIsOnShowsTheRecordOfTheParsedCode) {
  WriteCpDirectory();
  engine.SetCpDirectory(dir.Path());
  engine.ToggleRollnumBurning();
  ASSERT_TRUE(engine.RollnumEnabled());
  ASSERT_EQ(view.nextText, "00001A2B");
  // The file moves on outside the tool; the dialog's parse takes the new code.
  files.values[10] = "0x00001A2D";
  files.WriteTo(dir, 4);
  Open();
  // Even Cancel has to refresh the main window here: the parse at opening has already changed the
  // engine's next code, and the old display would no longer match what is burned.
  Click(2);
  EXPECT_EQ(view.nextText, "00001A2D");
  // The code picks its sync entry modulo the 4 passed to WriteTo: 0x1A2D is 6701 and gives entry
  // 1, while the earlier 0x1A2B gives entry 3. A sync code left over from before would therefore
  // show.
  const auto expected = quillon::testing::CpDirectoryBuilder::CodeValue(8, 0x1A2D % 4);
  EXPECT_EQ(engine.Sync4(), expected);
  EXPECT_EQ(view.sync4Text, QString::number(expected, 16).toUpper().toStdString());
  EXPECT_TRUE(engine.RollnumEnabled());
}

TEST_F(CpConfigDialogTest, ClosingWhileBurningIsOffLeavesTheMainWindowAlone) {
  WriteCpDirectory();
  Open();
  Click(2);
  // The opening parse has run here too, but with burning off neither the displayed code nor the
  // engine's sync code is set from it.
  EXPECT_TRUE(view.nextText.empty());
  EXPECT_EQ(engine.Sync4(), 0U);
}

TEST_F(CpConfigDialogTest, ChosenFolderIsStoredRelativeToTheWorkingDirectoryWhenInside) {
  Open();
  const std::size_t logged = log.Text().size();
  const fs::path current = fs::current_path();
  const fs::path inside = current / "sites" / "line 3";
  QString offered;
  dialog->SetFolderChooser([&](QWidget*, const QString& start) {
    offered = start;
    return QString::fromStdString(inside.string());
  });
  Click(1000);
  EXPECT_EQ(offered, QString::fromStdString(dir.Path().string()));
  // The engine and the box keep the full path; only the stored setting is shortened to the part
  // below the working directory.
  EXPECT_EQ(engine.CpDirectory(), inside);
  EXPECT_EQ(Text(1045), QString::fromStdString(inside.string()));
  EXPECT_EQ(settings.GetString(kSettingCpConfigFilePath, "?"), (fs::path("sites") / "line 3").string());
  // Nothing is parsed until the operator asks.
  EXPECT_EQ(log.Text().size(), logged);
  EXPECT_TRUE(prompter.messages.empty());

  dialog->SetFolderChooser([&](QWidget*, const QString&) { return QString::fromStdString(dir.Path().string()); });
  Click(1000);
  EXPECT_EQ(settings.GetString(kSettingCpConfigFilePath, "?"),
            current.string().rfind(dir.Path().string(), 0) == 0 ? "." : dir.Path().string());

  settings.SetString(kSettingCpConfigFilePath, "kept");
  // An empty path is a cancelled choice: the marker stored just above and the engine's directory
  // both have to survive it.
  dialog->SetFolderChooser([](QWidget*, const QString&) { return QString(); });
  Click(1000);
  EXPECT_EQ(settings.GetString(kSettingCpConfigFilePath, "?"), "kept");
  EXPECT_EQ(engine.CpDirectory(), dir.Path());
}

TEST(CpDirectorySetting, RelativeOnlyInsideTheWorkingDirectory) {
  struct Case {
    const char* chosen;
    const char* current;
    const char* stored;
  };
  // Whole path components are compared, not characters: "/workshop/a" is not inside "/work". Dots
  // are resolved first, so "/work/a/../b" becomes "b", while "/work/../x" leads outside and is
  // stored as it was given.
  for (const Case& c : {Case{"/work/a/b", "/work", "a/b"}, Case{"/work/a/b/", "/work/", "a/b"},
                        Case{"/work", "/work", "."}, Case{"/workshop/a", "/work", "/workshop/a"},
                        Case{"/other/a", "/work", "/other/a"}, Case{"/work/a/../b", "/work", "b"},
                        Case{"/work/../x", "/work", "/work/../x"}, Case{"/work/a", "/", "work/a"}}) {
    EXPECT_EQ(CpDirectorySettingValue(c.chosen, c.current), c.stored) << c.chosen << " in " << c.current;
  }
  // A stored relative folder is found again below the working directory, also after the tree moved.
  EXPECT_EQ(ResolveCpDirectory(CpDirectorySettingValue("/work/a/b", "/work"), "/moved/work"), "/moved/work/a/b");
  // The working directory itself is stored as "." and resolves to the new one without a trailing
  // part.
  EXPECT_EQ(ResolveCpDirectory(CpDirectorySettingValue("/work", "/work"), "/moved"), "/moved");
}

TEST_F(CpConfigDialogTest, TypedDirectoryIsUsedForThisRunOnly) {
  WriteCpDirectory();
  TempDir other;
  files.values[1] = "other.bin";
  files.WriteTo(other, 4);
  Open(true);
  Get<QLineEdit>(1045).setFocus();
  SetText(1045, other.Path().string().c_str());
  // Moving the focus away is what hands the typed path to the engine. Unlike a folder picked with
  // the browse button, it is not written to the settings.
  Get<QLineEdit>(1034).setFocus();
  EXPECT_EQ(engine.CpDirectory(), other.Path());
  EXPECT_EQ(settings.GetString(kSettingCpConfigFilePath, "unset"), "unset");

  // A path confirmed without leaving the box is the one the parse reads.
  Get<QLineEdit>(1045).setFocus();
  SetText(1045, dir.Path().string().c_str());
  // No hash lists exist in this directory, so verifying them would only add failure messages to a
  // test about which directory is read.
  Get<QCheckBox>(1021).setChecked(false);
  dialog->ParseAndShow();
  // The other directory names "other.bin", so this text tells which of the two was parsed.
  EXPECT_EQ(Text(1034), QStringLiteral("firmware.bin"));
}

TEST_F(CpConfigDialogTest, BrowseButtonsPutTheFileNameAlone) {
  Open();
  std::vector<QString> filters;
  dialog->SetFileChooser([&](QWidget*, const QString& filter) {
    filters.push_back(filter);
    return QStringLiteral("/some/where/chosen file.bin");
  });
  for (const int button : {1003, 1004, 1005}) Click(button);
  for (const int box : {1034, 1035, 1036}) EXPECT_EQ(Text(box), QStringLiteral("chosen file.bin")) << box;
  // Only the firmware button passes a filter; the two for the sync-code files pass an empty one.
  EXPECT_EQ(filters, (std::vector<QString>{"Bin Files (*.bin);;All Files (*.*)", "", ""}));

  dialog->SetFileChooser([](QWidget*, const QString&) { return QString(); });
  SetText(1035, "kept.txt");
  Click(1004);
  EXPECT_EQ(Text(1035), QStringLiteral("kept.txt"));
}

TEST_F(CpConfigDialogTest, EveryControlHasItsIdAndTheLayoutIsTidy) {
  WriteCpDirectory();
  // Shown, because the positions compared at the end are those of a window that has been laid out.
  Open(true);
  for (const int id : {1,    2,    1000, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1014,
                       1015, 1016, 1017, 1018, 1021, 1022, 1034, 1035, 1036, 1037, 1038, 1039, 1040,
                       1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1087}) {
    ASSERT_NE(dialog->Control(id), nullptr) << id;
    EXPECT_EQ(dialog->Control(id)->objectName(), QStringLiteral("id%1").arg(id));
  }
  EXPECT_EQ(Get<QPushButton>(1006).text(), QStringLiteral("解析配置文件"));
  EXPECT_EQ(Get<QPushButton>(1007).text(), QStringLiteral("更新配置文件"));
  EXPECT_EQ(Get<QPushButton>(1).text(), QStringLiteral("确定"));
  EXPECT_TRUE(Get<QPushButton>(1).isDefault());
  EXPECT_EQ(Get<QPushButton>(2).text(), QStringLiteral("取消"));
  EXPECT_EQ(Get<QGroupBox>(1046).title(), QStringLiteral("CP_Config_File1.txt"));
  EXPECT_EQ(Get<QGroupBox>(1047).title(), QStringLiteral("SiteInfo\\CP_Config_File2.txt"));
  ExpectTidyLayout(*dialog);
  // Each hash check box sits on the row of the file it guards.
  const auto middle = [&](int id) { return dialog->Control(id)->geometry().center().y(); };
  EXPECT_NEAR(middle(1014), middle(1048), 3);
  EXPECT_NEAR(middle(1016), middle(1034), 3);
  EXPECT_NEAR(middle(1015), middle(1049), 3);
  EXPECT_NEAR(middle(1017), middle(1035), 3);
  EXPECT_NEAR(middle(1018), middle(1036), 3);
}

}  // namespace
}  // namespace quillon::ui::testing
