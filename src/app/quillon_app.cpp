#include "app/quillon_app.h"

#include <QAbstractButton>
#include <QAction>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "build_version.h"
#include "device/box_selection.h"
#include "device/box_switch.h"
#include "device/hidapi_transport.h"
#include "emulator/emulator_transport.h"
#include "ui/main_window_loop.h"
#include "platform/environment.h"
#include "platform/language.h"
#include "ui/quillon_dlg.h"
#include "ui/window_translation.h"

namespace quillon {

namespace {

// Time for the window to be laid out and painted before --screenshot takes its picture.
constexpr int kScreenshotDelayMs = 500;

// What a --press came to.
enum class PressOutcome {
  Done,           // the control did what was asked (or it starts no operation, such as a check box)
  Failed,         // the operation it started failed, was refused or cancelled: the window's log says why
  NoSuchControl,  // the id names neither a button of the window nor a command of its menus
};

// --press ID: a button of the window, or a command of its menus, pressed as the operator presses it. The operations
// run to their end inside the press (on this thread; a message box one waits on is answered meanwhile by the
// screenshot timer), so the window's outcome is known when it returns.
[[nodiscard]] PressOutcome Press(ui::CQuillonDlg& window, int id) {
  auto* button = qobject_cast<QAbstractButton*>(window.Control(id));
  QAction* command = button == nullptr ? window.Command(id) : nullptr;
  if (button == nullptr && command == nullptr) return PressOutcome::NoSuchControl;
  // An outcome left by an earlier operation is not this press's.
  (void)window.TakeOperationOutcome();
  if (button != nullptr) {
    button->click();
  } else {
    command->trigger();
  }
  return window.TakeOperationOutcome().value_or(true) ? PressOutcome::Done : PressOutcome::Failed;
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

// The connected boxes behind one switch, the one of --box (or the only one) chosen. The emulated boxes only when
// asked for; a production run never ends up on one by accident. Nothing, with `error`, for a malformed emulator
// folder or a --box that names no connected box.
std::unique_ptr<BoxSwitch> LoadBoxes(const WindowArguments& arguments, std::string& error) {
  std::vector<HidDeviceInfo> listed;
  std::vector<std::unique_ptr<HidTransport>> transports;
  std::unique_ptr<HidTransport> fallback;
  if (arguments.emulateDirs.empty()) {
    listed = HidapiTransport().Enumerate(kProgrammerVendorId, kProgrammerProductId);
    for (const HidDeviceInfo& box : listed) transports.push_back(std::make_unique<HidapiTransport>(box.path));
    fallback = std::make_unique<HidapiTransport>();
  } else {
    for (const std::filesystem::path& folder : arguments.emulateDirs) {
      auto transport = MakeEmulatorTransport(folder, error);
      if (!transport) {
        error = "emulated programmer: " + error;
        return nullptr;
      }
      auto found = transport->Enumerate(kProgrammerVendorId, kProgrammerProductId);
      if (found.empty()) {
        if (!fallback) fallback = std::move(transport);
        continue;
      }
      listed.push_back(std::move(found.front()));
      transports.push_back(std::move(transport));
    }
  }
  std::optional<std::string> id = arguments.box;
  // Any text may follow --box: a name too long or unreachable as a folder is simply no emulated box's folder.
  std::error_code notFolder;
  if (id && !arguments.emulateDirs.empty() && std::filesystem::is_directory(*id, notFolder)) {
    if (FindBoxes(listed, *id).empty()) id = EmulatedBoxPath(*id);
  }
  const BoxChoice choice = ChooseBox(listed, id);
  if (choice.outcome == BoxChoice::Outcome::Unknown || choice.outcome == BoxChoice::Outcome::Ambiguous) {
    error = "--box " + *arguments.box + ": no single connected programmer box has this serial number or path; " +
            "connected:\n" + (listed.empty() ? std::string("(none)\n") : BoxListText(listed));
    if (!error.empty() && error.back() == '\n') error.pop_back();
    return nullptr;
  }
  auto boxes = std::make_unique<BoxSwitch>(std::move(listed), std::move(transports), std::move(fallback));
  // The index is one of `listed`, which has one transport per box: the choice cannot be refused.
  if (choice.outcome == BoxChoice::Outcome::Chosen) static_cast<void>(boxes->Choose(choice.index));
  return boxes;
}

}  // namespace

CQuillonApp::CQuillonApp(int& argc, char** argv) : qapp_(argc, argv) {
  QApplication::setOrganizationName(QStringLiteral("Brellmont"));
  QApplication::setApplicationName(QStringLiteral("Quillon"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
  settings_ = MakeUserSettingsStore();
}

int CQuillonApp::Run(const WindowArguments& arguments) {
  std::string error;
  const std::unique_ptr<BoxSwitch> boxes = LoadBoxes(arguments, error);
  if (!boxes) {
    std::fprintf(stderr, "quillon: %s\n", error.c_str());
    return 1;
  }
  const LanguageChoice language = ChooseLanguage(arguments.language, EnvironmentVariable(kLanguageEnvironmentVariable),
                                                 settings_->GetString(kSettingLanguage, ""));
  if (!language.error.empty()) {
    std::fprintf(stderr, "quillon: %s\n", language.error.c_str());
    return 2;
  }
  // Installed before the first widget exists: every caption is translated as it is made.
  const ui::WindowTranslation translation(language.language);
  std::optional<std::filesystem::path> emulateDir;
  if (arguments.emulateDirs.size() == 1) emulateDir = arguments.emulateDirs.front();

  ui::MainWindowSeams seams{image_,  *settings_, clock_, sleeper_,    *boxes,
                            nullptr, emulateDir, {},     boxes.get(), language.language};
  ui::CQuillonDlg window(seams);

  int status = 0;
  const std::optional<std::filesystem::path>& image = arguments.image;
  const std::vector<int>& presses = arguments.presses;
  bool started = false;  // the image is open and every --press was handled
  QTimer::singleShot(0, &window, [&window, &status, &started, image, presses] {
    // A press after an image that did not open would work on whatever the buffer holds instead (burn an empty or
    // stale image): none is made, and the status says the run did not do what was asked.
    if (image && !window.OpenImageFileAt(*image)) {
      std::fprintf(stderr, "quillon: the image given did not open (the window's log says why); no button is pressed\n");
      status = 1;
      started = true;
      return;
    }
    for (const int id : presses) {
      switch (Press(window, id)) {
        case PressOutcome::Done:
          break;
        case PressOutcome::Failed:
          std::fprintf(stderr, "quillon: --press %d: the operation did not succeed (the window's log says why)\n", id);
          if (status == 0) status = 1;
          break;
        case PressOutcome::NoSuchControl:
          std::fprintf(stderr, "quillon: --press %d: no such button or command\n", id);
          status = 2;
          break;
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
