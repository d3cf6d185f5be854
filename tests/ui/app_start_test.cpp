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

}  // namespace
}  // namespace quillon::ui
