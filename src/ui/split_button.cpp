/*
 * Turns a tool button into a push button with a menu arrow: Enter presses it, and on request it
 * paints its caption itself at the left.
 */
#include "ui/split_button.h"

#include <QKeyEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quillon::ui {

CSplitButton::CSplitButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::MenuButtonPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setFocusPolicy(Qt::StrongFocus);
  setAutoRaise(false);
}

void CSplitButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    click();
    event->accept();
    return;
  }
  QToolButton::keyPressEvent(event);
}

void CSplitButton::paintEvent(QPaintEvent* event) {
  if (!textLeft_) {
    QToolButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The style draws the frame and arrow without a caption, which would otherwise appear a second
  // time, centred.
  option.text.clear();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  // The main part's rectangle leaves out the arrow, so the caption cannot run into it.
  QRect textRect = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
  textRect.adjust(3, 0, -2, 0);
  painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), caption,
                       QPalette::ButtonText);
}

}  // namespace quillon::ui
