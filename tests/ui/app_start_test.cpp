#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/cp_directory_builder.h"
#include "support/temp_dir.h"

// The desktop program itself, started as the operator starts it (on the offscreen platform, with its settings in
// a fresh folder).
namespace quillon::ui {
namespace {

class AppStartTest : public ::testing::Test {
 protected:
  int Run(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.Path().string()));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLON_GUI_PATH), arguments);
    if (!program.waitForFinished(30000)) return -1;
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  }

  quillon::testing::TempDir home;
};

TEST_F(AppStartTest, ShowsTheWindowAndEndsWhenItCloses) {
  const std::string picture = (home.Path() / "window.png").string();
  EXPECT_EQ(
      Run({"--emulate", QString::fromStdString(home.Path().string()), "--screenshot", QString::fromStdString(picture)}),
      0);
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 400);
  EXPECT_GT(image.height(), 300);
}

// Help, the version and usage errors are answered before anything of the window system is touched: they work where
// no display can be opened at all (a window there would end the program with a signal).
TEST_F(AppStartTest, HelpVersionAndUsageErrorsNeedNoDisplay) {
  struct Case {
    QStringList arguments;
    int status;
    const char* output;  // what standard output starts with
  };
  const Case cases[]{
      {{"--help"}, 0, "usage: quillon [--emulate DIR]"},
      {{"-h"}, 0, "usage: quillon [--emulate DIR]"},
      {{"--version"}, 0, "Quillon 1.1.0.4\n"},
      {{"--no-such-option"}, 2, ""},
      {{"--emulate"}, 2, ""},
      {{"--press", "burn"}, 2, ""},
      {{"one.hex", "two.hex"}, 2, ""},
      // An empty name is no folder or file to use: a usage error, never an abort.
      {{"--emulate", ""}, 2, ""},
      {{"--screenshot", ""}, 2, ""},
      {{""}, 2, ""},
      {{"--lang", "fr"}, 2, ""},
      {{"--lang"}, 2, ""},
      // No usage error, but no display either: said so, instead of a signal.
      {{"--emulate", QString::fromStdString((home.Path() / "chip").string())}, 1, ""},
  };
  for (const Case& c : cases) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.Path().string()));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLON_GUI_PATH), c.arguments);
    ASSERT_TRUE(program.waitForFinished(30000)) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(program.exitCode(), c.status) << c.arguments.join(' ').toStdString();
    const QByteArray out = program.readAllStandardOutput();
    EXPECT_TRUE(out.startsWith(c.output)) << c.arguments.join(' ').toStdString() << ": " << out.toStdString();
    if (c.status != 0) {
      EXPECT_TRUE(program.readAllStandardError().startsWith("quillon: ")) << c.arguments.join(' ').toStdString();
    }
  }
}

TEST_F(AppStartTest, OpensTheImageGivenAndPressesTheButtonsAskedForAgainstTheEmulatedChip) {
  const std::filesystem::path chip = home.Path() / "chip";
  const std::filesystem::path image = home.WriteFile("sample.bin", std::string("\x12\x34\x56", 3));
  // 1006 burns the opened image into the emulated chip; the chip keeps it in its folder.
  EXPECT_EQ(
      Run({"--emulate", QString::fromStdString(chip.string()), "--press", "1006", "--screenshot",
           QString::fromStdString((home.Path() / "window.png").string()), QString::fromStdString(image.string())}),
      0);
  const std::string memory = quillon::testing::TempDir::ReadFile(chip / "memory.bin");
  ASSERT_GE(memory.size(), 3U);
  EXPECT_EQ(memory.substr(0, 3), std::string("\x12\x34\x56", 3));
}

// A scripted run is judged by its exit status alone (a line's script, check-window.sh): a press whose operation the
// box refused or did not finish must not end with 0. The chip's memory shows what each run really did.
TEST_F(AppStartTest, TheExitStatusSaysWhenAPressedOperationFailed) {
  struct Case {
    const char* what;
    std::string emulatorIni;
    QStringList presses;
    bool imageExists;
    int status;
    bool chipHoldsImage;
  };
  const Case cases[]{
      {"a burn into a box that works", "", {"1006"}, true, 0, true},
      {"a burn the box refuses", "deny = mem-write\r\n", {"1006"}, true, 1, false},
      {"a burn into a box pulled out at once", "unplug_after = 0\r\n", {"1006"}, true, 1, false},
      // The data reached the chip; the box fell silent before the burn was done.
      {"a burn into a box that stops answering part-way",
       "silent_after = 2\r\nsilent_timeout_ms = 200\r\n",
       {"1006"},
       true,
       1,
       true},
      {"a burn and a verify of a chip that reads back wrong", "corrupt = 1\r\n", {"1006", "1009"}, true, 1, false},
      {"a later press that works does not hide an earlier failure",
       "deny = bist-pre-program-test\r\n",
       {"1026", "1006"},
       true,
       1,
       true},
      {"an image that does not open burns nothing", "", {"1006"}, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quillon::testing::TempDir box;
    if (!c.emulatorIni.empty()) box.WriteFile("emulator.ini", "model = KV5512\r\n" + c.emulatorIni);
    const std::string image = std::string("\x12\x34\x56", 3);
    const std::filesystem::path file =
        c.imageExists ? home.WriteFile("sample.bin", image) : home.Path() / "no-such-image.bin";
    QStringList arguments{"--emulate", QString::fromStdString(box.Path().string())};
    for (const QString& id : c.presses) arguments << "--press" << id;
    arguments << "--screenshot" << QString::fromStdString((home.Path() / "window.png").string())
              << QString::fromStdString(file.string());
    EXPECT_EQ(Run(arguments), c.status);
    const std::string memory = quillon::testing::TempDir::ReadFile(box.Path() / "memory.bin");
    ASSERT_GE(memory.size(), 3U);
    EXPECT_EQ(memory.substr(0, 3) == image, c.chipHoldsImage);
  }
}

TEST_F(AppStartTest, SettingsAreReadAtStartAndWrittenWhenTheyChange) {
  quillon::testing::TempDir cp;
  quillon::testing::CpDirectoryBuilder files;
  files.values[7] = "0x1FF0";
  files.WriteTo(cp);
  const std::filesystem::path conf = home.WriteFile(
      "Brellmont/Quillon.conf", "[Settings]\nCPConfigFilePath=" + cp.Path().string() + "\nEnableRollnum=1\n");
  // Burning starts on (the CP directory is read from the settings); 1083 switches it off, which is stored.
  EXPECT_EQ(Run({"--emulate", QString::fromStdString((home.Path() / "chip").string()), "--press", "1083",
                 "--screenshot", QString::fromStdString((home.Path() / "window.png").string())}),
            0);
  EXPECT_NE(quillon::testing::TempDir::ReadFile(conf).find("EnableRollnum=0"), std::string::npos);
}

// The language: --lang, then QUILLON_LANG, then the setting Language. An unknown name where it decides ends the
// program with status 2 before a window shows; one that a name before it overrides is never looked at.
TEST_F(AppStartTest, TheLanguageComesFromTheOptionTheEnvironmentOrTheSetting) {
  struct Case {
    const char* name;
    QStringList lang;
    const char* environment;  // QUILLON_LANG, or nullptr
    const char* setting;      // Language, or nullptr
    int status;
  };
  const Case cases[]{
      {"setting en", {}, nullptr, "en", 0},
      {"unknown setting", {}, nullptr, "de", 2},
      {"environment over an unknown setting", {}, "en", "de", 0},
      {"unknown environment", {}, "xx", "en", 2},
      {"option over an unknown environment", {"--lang", "en"}, "xx", nullptr, 0},
  };
  const QString picture = QString::fromStdString((home.Path() / "window.png").string());
  for (const Case& c : cases) {
    home.WriteFile("Brellmont/Quillon.conf",
                   std::string("[Settings]\n") + (c.setting ? std::string("Language=") + c.setting + "\n" : ""));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.Path().string()));
    environment.remove(QStringLiteral("QUILLON_LANG"));
    if (c.environment != nullptr)
      environment.insert(QStringLiteral("QUILLON_LANG"), QString::fromLatin1(c.environment));
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral(QUILLON_GUI_PATH),
        QStringList{"--emulate", QString::fromStdString((home.Path() / "chip").string()), "--screenshot", picture} +
            c.lang);
    ASSERT_TRUE(program.waitForFinished(30000)) << c.name;
    EXPECT_EQ(program.exitCode(), c.status) << c.name << ": " << program.readAllStandardError().toStdString();
  }
}

TEST_F(AppStartTest, AMalformedEmulatorFolderEndsTheProgramInsteadOfFallingBack) {
  home.WriteFile("chip/emulator.ini", "modle = KV5512\r\n");
  EXPECT_EQ(Run({"--emulate", QString::fromStdString((home.Path() / "chip").string())}), 1);
}

TEST_F(AppStartTest, RefusesAPressOfNoControl) {
  EXPECT_EQ(Run({"--emulate", QString::fromStdString((home.Path() / "chip").string()), "--press", "4242",
                 "--screenshot", QString::fromStdString((home.Path() / "window.png").string())}),
            2);
}

}  // namespace
}  // namespace quillon::ui
