#include "ui/console_window.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>

#include "ui/log_pane.h"

namespace quillon::ui {

namespace {
// Laying out, scrolling and painting every line of a long report dump would slow the operation down (it took about
// as long as the burn itself); a few updates a second keep up with what the operator can read.
constexpr int kShowIntervalMs = 50;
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
  // sinceShown_ stays invalid until something is shown: the first text shows at once.
  idleFlush_.setSingleShot(true);
  idleFlush_.setInterval(kShowIntervalMs);
  connect(&idleFlush_, &QTimer::timeout, this, &ConsoleWindow::Flush);
}

void ConsoleWindow::AppendText(std::string_view text) {
  held_.append(text);
  if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kShowIntervalMs) {
    Flush();
    // An operation may hold the window's thread for seconds: the console is painted now, not when it returns.
    viewport()->repaint();
    return;
  }
  // What follows closely waits for the next text after the interval, or for the window's thread to be free.
  if (!idleFlush_.isActive()) idleFlush_.start();
}

void ConsoleWindow::Flush() {
  idleFlush_.stop();
  sinceShown_.restart();
  if (held_.empty()) return;
  // Held as printed and converted once: a character or a line end split across two prints comes out whole.
  const QString text = PaneText(held_);
  held_.clear();
  Show(text);
}

void ConsoleWindow::Show(const QString& text) {
  // New lines follow the end only while the operator looks at the end; reading further up, the view and the
  // selection stay where the operator put them.
  QScrollBar* bar = verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  const int scrolled = bar->value();
  // A selection that reaches the end would grow with every line written there; it keeps its old end. The mark
  // stands one character before the end, where the new text does not move it.
  const QTextCursor selection = textCursor();
  QTextCursor mark(document());
  mark.movePosition(QTextCursor::End);
  const int oldEnd = mark.position();
  const bool anchorAtEnd = selection.hasSelection() && selection.anchor() == oldEnd;
  const bool positionAtEnd = selection.hasSelection() && selection.position() == oldEnd;
  mark.movePosition(QTextCursor::PreviousCharacter);

  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);

  if (anchorAtEnd || positionAtEnd) {
    QTextCursor kept = textCursor();
    const int end = mark.position() + 1;
    const int anchor = anchorAtEnd ? end : kept.anchor();
    const int position = positionAtEnd ? end : kept.position();
    kept.setPosition(anchor);
    kept.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(kept);
  }
  bar->setValue(atEnd ? bar->maximum() : scrolled);
}

void WindowConsole::Print(std::string_view text) {
  if (window_) window_->AppendText(text);
}

}  // namespace quillon::ui
