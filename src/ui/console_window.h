#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <string_view>

#include "platform/console.h"

// The console: a window of the program that shows the trace lines (report dumps, time-outs, parser traces) while
// the option "控制台输出" is on. WindowConsole is what the core prints to; with no window open the lines go nowhere.
namespace quillon::ui {

class ConsoleWindow final : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Lines kept; older ones scroll away like a console's screen buffer.
  static constexpr int kMaxLines = 20000;

  ConsoleWindow();

  void AppendText(std::string_view text);

 private:
  QElapsedTimer sincePaint_;
};

class WindowConsole final : public Console {
 public:
  void Attach(ConsoleWindow* window) { window_ = window; }
  ConsoleWindow* Window() const { return window_; }
  void Print(std::string_view text) override;

 private:
  QPointer<ConsoleWindow> window_;
};

}  // namespace quillon::ui
