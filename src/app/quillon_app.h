#pragma once

#include <QApplication>
#include <memory>

#include "image/image_buffer.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"

// The application object of the desktop program: the Qt application ("Brellmont", "Quillon"), the one
// program-wide image buffer, the operator's settings, the programmer box, and the main window shown modally until
// it closes. The program lives exactly as long as that window.
namespace quillon {

class CQuillonApp {
 public:
  CQuillonApp(int& argc, char** argv);
  CQuillonApp(const CQuillonApp&) = delete;
  CQuillonApp& operator=(const CQuillonApp&) = delete;

  // Reads the command line, shows the main window and returns the exit status when it has closed.
  //   --emulate DIR      the emulated programmer whose state lives in DIR stands in for the real one (without it,
  //                      the real one through hidapi; there is no fallback from one to the other)
  //   --press ID         once the window is shown, presses the button or menu command with this id (repeatable,
  //                      in order; for demonstrations and screenshots)
  //   --screenshot FILE  shows the window, saves a picture of it as PNG and ends (documentation and checks)
  //   IMAGE              an image file opened at start, as "打开文件" opens it
  int Run();

 private:
  QApplication qapp_;
  ImageBuffer image_;  // created empty before the window, destroyed after it
  std::unique_ptr<SettingsStore> settings_;
  SystemClock clock_;
  SystemSleeper sleeper_;
};

}  // namespace quillon
