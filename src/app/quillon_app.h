#pragma once

#include <QApplication>
#include <memory>

#include "app/window_arguments.h"
#include "image/image_buffer.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"

// The application object of the desktop program: the Qt application ("Brellmont", "Quillon"), the one
// program-wide image buffer, the operator's settings, the programmer box, and the main window shown until it closes
// (not modal, so that the console window beside it stays usable). The program lives exactly as long as that window.
namespace quillon {

class CQuillonApp {
 public:
  CQuillonApp(int& argc, char** argv);
  CQuillonApp(const CQuillonApp&) = delete;
  CQuillonApp& operator=(const CQuillonApp&) = delete;

  // Shows the main window as `arguments` ask and returns the exit status when it has closed.
  int Run(const WindowArguments& arguments);

 private:
  QApplication qapp_;
  ImageBuffer image_;  // created empty before the window, destroyed after it
  std::unique_ptr<SettingsStore> settings_;
  SystemClock clock_;
  SystemSleeper sleeper_;
};

}  // namespace quillon
