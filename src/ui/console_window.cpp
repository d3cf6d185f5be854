#include "ui/console_window.h"

#include <QFontDatabase>
#include <QTextCursor>

#include "ui/log_pane.h"

namespace quillon::ui {

namespace {
// Painting every line of a long report dump would slow the operation down; a few paints a second keep up.
constexpr qint64 kPaintIntervalMs = 50;
}  // namespace

ConsoleWindow::ConsoleWindow() {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Quillon console"));
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setMaximumBlockCount(kMaxLines);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  resize(720, 400);
  sincePaint_.start();
}

void ConsoleWindow::AppendText(std::string_view text) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(PaneText(text));
  setTextCursor(cursor);
  ensureCursorVisible();
  if (sincePaint_.elapsed() >= kPaintIntervalMs) {
    viewport()->repaint();
    sincePaint_.restart();
  }
}

void WindowConsole::Print(std::string_view text) {
  if (window_) window_->AppendText(text);
}

}  // namespace quillon::ui
