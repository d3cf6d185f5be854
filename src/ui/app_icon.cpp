/*
 * Draws the icon with a painter once per size and collects the pixmaps in one QIcon, so that Qt
 * can pick a fitting one.
 */
#include "ui/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillon::ui {

namespace {

// A chip on a blue square: the same picture as packaging/quillon.svg.
QPixmap DrawIcon(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing below is in a 64-unit square; at side 16 the factor is 0.25 and a 4-unit pin
  // becomes 1 pixel wide.
  painter.scale(side / 64.0, side / 64.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1E, 0x5A, 0xA8));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  painter.setBrush(QColor(0xE8, 0xEE, 0xF6));
  for (int i = 0; i < 4; ++i) {
    const double offset = 18 + i * 8;
    painter.drawRect(QRectF(offset, 10, 4, 8));
    painter.drawRect(QRectF(offset, 46, 4, 8));
  }
  // Drawn after the pins, the body covers their inner ends: the upper ones reach down to 18, the
  // body starts at 17.
  painter.setBrush(QColor(0x20, 0x24, 0x2C));
  painter.drawRoundedRect(QRectF(14, 17, 36, 30), 3, 3);
  painter.setBrush(QColor(0x00, 0x99, 0x00));
  painter.drawEllipse(QPointF(22, 25), 3, 3);
  return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(DrawIcon(side));
  return icon;
}

}  // namespace quillon::ui
