#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <string>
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

  // Text written while the console showed nothing for a while shows at once; text that follows closely is held
  // and shown together with what comes after it, a few times a second (and once the window's thread is idle again),
  // so that a burn tracing every report is not slowed down by laying out and scrolling every line on its own.
  void AppendText(std::string_view text);
  // Shows every text held back, now.
  void Flush();

 private:
  void Show(const QString& text);

  std::string held_;  // UTF-8 as printed, not shown yet
  QElapsedTimer sinceShown_;
  QTimer idleFlush_;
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
