#include "app/quillon_app.h"

#include <QAbstractButton>
#include <QAction>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "build_version.h"
#include "device/hidapi_transport.h"
#include "emulator/emulator_transport.h"
#include "ui/main_window_loop.h"
#include "ui/quillon_dlg.h"

namespace quillon {

namespace {

// Time for the window to be laid out and painted before --screenshot takes its picture.
constexpr int kScreenshotDelayMs = 500;

// --press ID: a button of the window, or a command of its menus. False for an id that names neither.
bool Press(ui::CQuillonDlg& window, int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(window.Control(id))) {
    button->click();
    return true;
  }
  if (QAction* command = window.Command(id)) {
    command->trigger();
    return true;
  }
  return false;
}

// Answers every modal box still open over the window (a message box an operation is waiting on) with its
// cancelling button, so that a scripted run never waits for a person.
void DismissModalBoxes(const ui::CQuillonDlg& window) {
  while (QWidget* modal = QApplication::activeModalWidget()) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (modal == &window || dialog == nullptr) break;
    dialog->done(QDialog::Rejected);
    dialog->hide();
  }
}

}  // namespace

CQuillonApp::CQuillonApp(int& argc, char** argv) : qapp_(argc, argv) {
  QApplication::setOrganizationName(QStringLiteral("Brellmont"));
  QApplication::setApplicationName(QStringLiteral("Quillon"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
  settings_ = MakeUserSettingsStore();
}

int CQuillonApp::Run(const WindowArguments& arguments) {
  // The emulated box only when asked for; a production run never ends up on it by accident.
  const std::optional<std::filesystem::path>& emulateDir = arguments.emulateDir;
  std::unique_ptr<HidTransport> transport;
  if (emulateDir) {
    std::string error;
    transport = MakeEmulatorTransport(*emulateDir, error);
    if (!transport) {
      std::fprintf(stderr, "quillon: emulated programmer: %s\n", error.c_str());
      return 1;
    }
  } else {
    transport = std::make_unique<HidapiTransport>();
  }

  ui::MainWindowSeams seams{image_, *settings_, clock_, sleeper_, *transport, nullptr, emulateDir, {}};
  ui::CQuillonDlg window(seams);

  int status = 0;
  const std::optional<std::filesystem::path>& image = arguments.image;
  const std::vector<int>& presses = arguments.presses;
  bool started = false;  // the image is open and every --press was handled
  QTimer::singleShot(0, &window, [&window, &status, &started, image, presses] {
    if (image) window.OpenImageFileAt(*image);
    for (const int id : presses) {
      if (!Press(window, id)) {
        std::fprintf(stderr, "quillon: --press %d: no such button or command\n", id);
        status = 2;
      }
    }
    started = true;
  });
  QTimer screenshotTimer;
  if (arguments.screenshot) {
    const QString file = *arguments.screenshot;
    screenshotTimer.setInterval(kScreenshotDelayMs);
    QObject::connect(&screenshotTimer, &QTimer::timeout, &window, [&] {
      if (!started) {
        // An operation started by --press waits on a message box: it gets the box's cancelling answer.
        DismissModalBoxes(window);
        return;
      }
      screenshotTimer.stop();
      if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "quillon: cannot write %s\n", file.toLocal8Bit().constData());
        status = 1;
      }
      window.reject();
    });
    screenshotTimer.start();
  }
  ui::RunMainWindow(window);
  return status;
}

}  // namespace quillon
