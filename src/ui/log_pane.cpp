/*
 * Keeps a read-only text view in step with a log by replacing only the tail that changed, next to
 * an exact copy of the log's text.
 */
#include "ui/log_pane.h"

#include <QScrollBar>
#include <algorithm>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/text_format.h"

namespace quillon::ui {

QString PaneText(std::string_view text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  shown.remove(QLatin1Char('\r'));
  return shown;
}

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void LogPane::Mirror(std::size_t tailCount, std::string_view text) {
  // The pane holds the same text without "\r", so the tail to replace is as long as the log's old tail shown.
  const std::size_t tailStart = Utf8OffsetOfTail(mirrored_, tailCount);
  // Measured before the erase below, while the old tail still exists. Its length is in UTF-16
  // units, as cursor positions are, whereas tailCount counts code points.
  const qsizetype removed = PaneText(std::string_view(mirrored_).substr(tailStart)).size();
  mirrored_.erase(tailStart);
  mirrored_.append(text);

  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  const int end = cursor.position();
  // The anchor stays at the end, so the old tail is selected and insertText replaces it.
  cursor.setPosition(static_cast<int>(std::max<qsizetype>(0, end - removed)), QTextCursor::KeepAnchor);
  cursor.insertText(PaneText(text));
  setTextCursor(cursor);
  ensureCursorVisible();
  viewport()->repaint();
}

}  // namespace quillon::ui
