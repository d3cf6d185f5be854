#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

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
  EXPECT_EQ(Run({"--emulate", QString::fromStdString(home.Path().string()), "--screenshot",
                 QString::fromStdString(picture)}),
            0);
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 400);
  EXPECT_GT(image.height(), 300);
}

TEST_F(AppStartTest, RefusesAnUnknownOption) { EXPECT_NE(Run({"--no-such-option"}), 0); }

TEST_F(AppStartTest, OpensTheImageGivenAndPressesTheButtonsAskedForAgainstTheEmulatedChip) {
  const std::filesystem::path chip = home.Path() / "chip";
  const std::filesystem::path image = home.WriteFile("sample.bin", std::string("\x12\x34\x56", 3));
  // 1006 burns the opened image into the emulated chip; the chip keeps it in its folder.
  EXPECT_EQ(Run({"--emulate", QString::fromStdString(chip.string()), "--press", "1006", "--screenshot",
                 QString::fromStdString((home.Path() / "window.png").string()),
                 QString::fromStdString(image.string())}),
            0);
  const std::string memory = quillon::testing::TempDir::ReadFile(chip / "memory.bin");
  ASSERT_GE(memory.size(), 3U);
  EXPECT_EQ(memory.substr(0, 3), std::string("\x12\x34\x56", 3));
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
