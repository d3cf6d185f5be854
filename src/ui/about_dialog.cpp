/*
 * Builds a small fixed-size dialog in its constructor: an icon, a version text and one default
 * button, placed by dialog-unit rectangles that follow the dialog's font.
 */
#include "ui/about_dialog.h"

#include <QLabel>
#include <algorithm>
#include <QPushButton>

#include "ui/app_icon.h"
#include "ui/dialog_units.h"
#include "ui/ui_text.h"

namespace quillon::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(UiText("关于 Quillon"));
  // The font must be set before the units are taken from it, otherwise the rectangles below would
  // be scaled for another font.
  setFont(DialogFont(9));
  const DialogUnits units = DialogUnits::ForFont(font());

  auto* icon = new QLabel(this);
  const QRect iconRect = units.ToPixels(14, 14, 21, 20);
  icon->setGeometry(iconRect);
  icon->setPixmap(ApplicationIcon().pixmap(iconRect.size().boundedTo(QSize(32, 32))));

  auto* text = new QLabel(UiText("Quillon，1.0 版"), this);
  text->setObjectName(QStringLiteral("id1"));
  const QRect textRect = units.ToPixels(42, 14, 114, 8);
  // The rectangle is a minimum: a text that needs more room widens the label instead of being cut
  // off.
  text->setGeometry(textRect.x(), textRect.y(), std::max(textRect.width(), text->sizeHint().width()),
                    std::max(textRect.height(), text->sizeHint().height()));

  auto* ok = new QPushButton(UiText("确定"), this);
  ok->setObjectName(QStringLiteral("idOK"));
  ok->setGeometry(units.ToPixels(113, 41, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  setFixedSize(units.ToPixels(0, 0, 170, 62).size());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

}  // namespace quillon::ui
