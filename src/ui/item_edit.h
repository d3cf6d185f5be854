#pragma once

#include <QLineEdit>
#include <QString>

// The hex grid's in-place cell editor. Enter ends the edit and stores the text, Escape ends it and drops the text
// (neither reaches the window, so Escape here never closes it); losing the focus ends the edit the way the last
// key asked, storing by default. The grid clears endOnFocusLoss while it moves or hides the editor, so that those
// focus changes leave the edit open.
namespace quillon::ui {

class CTarnListCtrl;

class CItemEdit final : public QLineEdit {
  Q_OBJECT

 public:
  explicit CItemEdit(CTarnListCtrl& grid);

  bool commitOnEnd = true;
  bool endOnFocusLoss = false;
  bool hiddenByScroll = false;
  // Kept while the editor is hidden by scrolling.
  QString savedText;
  int savedSelectionStart = -1;
  int savedSelectionLength = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // What a loss of focus does; Enter and Escape run it directly.
  void EndOnFocusLoss();

  CTarnListCtrl& grid_;
};

}  // namespace quillon::ui
