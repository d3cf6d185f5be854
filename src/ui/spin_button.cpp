#include "ui/spin_button.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

namespace quillon::ui {

namespace {
// The arrows stand this far inside the control, so that the focus frame drawn around them is not covered.
constexpr int kFocusMargin = 2;
}  // namespace

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  setFocusPolicy(Qt::TabFocus);
  for (QToolButton* arrow : {up_, down_}) {
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setIconSize(QSize(6, 6));
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { emit Stepped(1); });
  connect(down_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

void CSpinButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    emit Stepped(1);
  } else if (event->key() == Qt::Key_Down) {
    emit Stepped(-1);
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void CSpinButton::paintEvent(QPaintEvent*) {
  // The arrows take no focus of their own: without this frame a Tab onto the control would show nothing.
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  frame.backgroundColor = palette().color(QPalette::Window);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

void CSpinButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QRect inside = rect().adjusted(kFocusMargin, kFocusMargin, -kFocusMargin, -kFocusMargin);
  const int upperHeight = inside.height() / 2;
  up_->setGeometry(inside.x(), inside.y(), inside.width(), upperHeight);
  down_->setGeometry(inside.x(), inside.y() + upperHeight, inside.width(), inside.height() - upperHeight);
}

}  // namespace quillon::ui
