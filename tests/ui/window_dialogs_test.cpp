// The main window's two doors to the dialogs: menu command 32772 (the CP configuration dialog over the window's
// rolling-code engine) and button 1043 (the Tools dialog).

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "cpconfig/cp_config_files.h"
#include "support/cp_directory_builder.h"
#include "ui/cp_config_dialog.h"
#include "ui/main_window_layout.h"
#include "ui/tools_dialog.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

class WindowDialogsTest : public WindowTest {
 protected:
  quillon::testing::CpDirectoryBuilder files;

  // Runs `open` and, once the modal dialog of type T is up, `inside` with it.
  template <class T>
  bool WithModalDialog(const std::function<void()>& open, const std::function<void(T&)>& inside) {
    bool seen = false;
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      seen = dialog->isModal() && dialog->parentWidget() == window.get();
      inside(*dialog);
    });
    open();
    return seen;
  }
};

TEST_F(WindowDialogsTest, CpConfigurationCommandOpensTheDialogOverTheWindowsEngine) {
  files.WriteTo(cp, 4);
  QString shownDirectory;
  QString shownFirmware;
  EXPECT_TRUE(WithModalDialog<CRollnumAndCPConfigDialog>([&] { window->Command(id::kMenuCpConfig)->trigger(); },
                                                         [&](CRollnumAndCPConfigDialog& dialog) {
                                                           shownDirectory = dialog.ControlAs<QLineEdit>(1045)->text();
                                                           shownFirmware = dialog.ControlAs<QLineEdit>(1034)->text();
                                                           dialog.ControlAs<QPushButton>(2)->click();
                                                         }));
  EXPECT_EQ(shownDirectory, QString::fromStdString(cp.Path().string()));
  EXPECT_EQ(shownFirmware, QStringLiteral("firmware.bin"));
  // The dialog's parse is the engine's state.
  EXPECT_TRUE(window->Rollnum().Config().cpFile1Ok);
  EXPECT_TRUE(window->Rollnum().Config().cpFile2Ok);
}

TEST_F(WindowDialogsTest, ClosingTheCpDialogWhileBurningShowsTheParsedCodeInTheWindow) {
  files.WriteTo(cp, 4);
  ASSERT_TRUE(window->ToggleRollnumBurning());
  ASSERT_TRUE(window->RollnumEnabled());
  ASSERT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001A2B"));
  files.values[10] = "0x00001A30";
  files.WriteTo(cp, 4);
  EXPECT_TRUE(WithModalDialog<CRollnumAndCPConfigDialog>([&] { window->Command(id::kMenuCpConfig)->trigger(); },
                                                         [](CRollnumAndCPConfigDialog& dialog) { dialog.reject(); }));
  EXPECT_EQ(Get<QLineEdit>(id::kNextRollnum).text(), QStringLiteral("00001A30"));
  EXPECT_EQ(Get<QLineEdit>(id::kSync4).text(),
            QString::fromStdString(quillon::testing::CpDirectoryBuilder::Code(8, 0x1A30 % 4)));
}

TEST_F(WindowDialogsTest, ToolsButtonOpensTheToolsDialog) {
  QString title;
  EXPECT_TRUE(WithModalDialog<CDlgTools>([&] { Get<QPushButton>(id::kTools).click(); },
                                         [&](CDlgTools& dialog) {
                                           title = dialog.windowTitle();
                                           dialog.reject();
                                         }));
  EXPECT_EQ(title, QStringLiteral("工具"));
}

}  // namespace
}  // namespace quillon::ui::testing
