#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <string>
#include <string_view>

// The output pane (1012): a read-only view of the operation log. It mirrors every change the log reports,
// replacing the same tail the log replaced, scrolls to the end and paints at once, so that the operator follows an
// operation line by line (its changes reach the pane on the window's thread while the operation runs on its own).
// Line ends "\r\n" show as line breaks.
namespace quillon::ui {

class LogPane final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit LogPane(QWidget* parent = nullptr);

  // The log's last `tailCount` characters (code points) were replaced by `text`.
  void Mirror(std::size_t tailCount, std::string_view text);

  // The text as the log holds it (for checks: the pane shows it with "\r" left out).
  const std::string& MirroredText() const { return mirrored_; }

 private:
  std::string mirrored_;
};

// Text as the panes show it: UTF-8 to UTF-16 with every "\r" left out.
QString PaneText(std::string_view text);

}  // namespace quillon::ui
