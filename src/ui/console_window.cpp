#include "ui/console_window.h"

#include <QFontDatabase>
#include <QScrollBar>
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
  // Read-only, yet the operator moves about with the keys, selects and copies the trace (Ctrl+C).
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setUndoRedoEnabled(false);
  setMaximumBlockCount(kMaxLines);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  resize(720, 400);
  sincePaint_.start();
}

void ConsoleWindow::AppendText(std::string_view text) {
  // New lines follow the end only while the operator looks at the end; reading further up, the view and the
  // selection stay where the operator put them.
  QScrollBar* bar = verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(PaneText(text));
  if (atEnd) bar->setValue(bar->maximum());
  if (sincePaint_.elapsed() >= kPaintIntervalMs) {
    viewport()->repaint();
    sincePaint_.restart();
  }
}

void WindowConsole::Print(std::string_view text) {
  if (window_) window_->AppendText(text);
}

}  // namespace quillon::ui
