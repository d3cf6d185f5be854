#include "app/quillon_app.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "build_version.h"
#include "ui/quillon_dlg.h"

namespace quillon {

namespace {

// Time for the window to be laid out and painted before --screenshot takes its picture.
constexpr int kScreenshotDelayMs = 500;

}  // namespace

CQuillonApp::CQuillonApp(int& argc, char** argv) : qapp_(argc, argv) {
  QApplication::setOrganizationName(QStringLiteral("Brellmont"));
  QApplication::setApplicationName(QStringLiteral("Quillon"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
  settings_ = MakeUserSettingsStore();
}

int CQuillonApp::Run() {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Brellmont Quillon: burns firmware into OTP RF chips and SPI flash through the USB programmer."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption emulate(QStringLiteral("emulate"),
                                   QStringLiteral("Use the emulated programmer whose state lives in <DIR>."),
                                   QStringLiteral("DIR"));
  const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Show the window, save a picture of it to <FILE> (PNG), end."),
                                      QStringLiteral("FILE"));
  parser.addOption(emulate);
  parser.addOption(screenshot);
  parser.process(qapp_);  // ends the program on --help, --version and unknown options

  std::optional<std::filesystem::path> emulateDir;
  if (parser.isSet(emulate)) emulateDir = std::filesystem::path(parser.value(emulate).toStdString());

  ui::MainWindowServices services{image_, *settings_, clock_, sleeper_, nullptr, emulateDir};
  ui::CQuillonDlg window(services);

  int status = 0;
  if (parser.isSet(screenshot)) {
    const QString file = parser.value(screenshot);
    QTimer::singleShot(kScreenshotDelayMs, &window, [&window, &status, file] {
      if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "quillon: cannot write %s\n", file.toLocal8Bit().constData());
        status = 1;
      }
      window.reject();
    });
  }
  window.exec();
  return status;
}

}  // namespace quillon
