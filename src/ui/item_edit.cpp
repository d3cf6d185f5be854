#include "ui/item_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "ui/tarn_list_ctrl.h"

namespace quillon::ui {

CItemEdit::CItemEdit(CTarnListCtrl& grid) : QLineEdit(grid.viewport()), grid_(grid) {
  setObjectName(QStringLiteral("id1"));
  setFrame(true);
  setTextMargins(0, 0, 0, 0);
  hide();
}

void CItemEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      endOnFocusLoss = true;
      EndOnFocusLoss();
      event->accept();
      return;
    case Qt::Key_Escape:
      commitOnEnd = false;
      endOnFocusLoss = true;
      EndOnFocusLoss();
      event->accept();
      return;
    default:
      // Typing brings the edited row back into view first.
      grid_.BringEditorIntoView();
      QLineEdit::keyPressEvent(event);
      return;
  }
}

void CItemEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The editor's own context menu takes the focus for a moment; that is no end of the edit.
  if (event->reason() == Qt::PopupFocusReason) return;
  EndOnFocusLoss();
}

void CItemEdit::EndOnFocusLoss() {
  if (endOnFocusLoss) grid_.EndEdit(commitOnEnd);
  commitOnEnd = true;
}

}  // namespace quillon::ui
