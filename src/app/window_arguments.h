#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The command line of the desktop program, read before anything of the window system is touched, so that --help,
// --version and usage errors work without a display.
//   --emulate DIR      the emulated programmer whose state lives in DIR stands in for the real one (without it, the
//                      real one through hidapi; there is no fallback from one to the other); once per box
//   --box ID           the box the window starts with (serial number or path); the operator may choose another
//   --press ID         once the window is shown, presses the button or menu command with this id (repeatable, in
//                      order; for demonstrations and screenshots)
//   --screenshot FILE  shows the window, saves a picture of it as PNG and ends (documentation and checks)
//   --lang zh|en       the language of the captions, messages and log lines (files are never translated)
//   IMAGE              an image file opened at start, as "打开文件" opens it
// Qt's own options (-platform NAME, -style NAME, ...) are accepted and left to the application object.
namespace quillon {

struct WindowArguments {
  std::vector<std::filesystem::path> emulateDirs;
  std::optional<std::string> box;
  std::vector<int> presses;
  std::optional<QString> screenshot;
  std::optional<std::filesystem::path> image;
  // --lang zh|en, checked when read; nothing: QUILLON_LANG, then the setting "Language", then Chinese.
  std::optional<std::string> language;
};

struct WindowCommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  WindowArguments arguments;  // with Action::Run
  std::string error;          // with Action::UsageError
};

// `arguments` as the program received them, its name first.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

// What --help prints.
std::string WindowHelpText();

}  // namespace quillon
