/*
 * Turns dialog units into pixel geometry and records the placed widgets by id. Labels and
 * identified controls both pass through PlaceWidget, and Find reads the map it fills.
 */
#include "ui/dialog_controls.h"
#include "ui/ui_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace quillon::ui {

DialogControls::DialogControls(QWidget& dialog) : dialog_(dialog), units_(DialogUnits::ForFont(dialog.font())) {}

void DialogControls::PlaceWidget(int controlId, QWidget* control, int x, int y, int width, int height) {
  // With an average character 6 pixels wide and a font 16 high, 50 by 14 units become 75 by 28
  // pixels.
  QRect place = units_.ToPixels(x, y, width, height);
  if (qobject_cast<QComboBox*>(control) != nullptr) {
    place.setHeight(control->sizeHint().height());
  } else if (qobject_cast<QLabel*>(control) != nullptr || qobject_cast<QCheckBox*>(control) != nullptr) {
    place.setWidth(std::max(place.width(), control->sizeHint().width()));
    place.setHeight(std::max(place.height(), control->sizeHint().height()));
  }
  control->setGeometry(place);
  if (controlId != 0) {
    control->setObjectName(QStringLiteral("id%1").arg(controlId));
    // Placing a second control under the same id replaces the first in the map.
    controls_[controlId] = control;
  }
}

void DialogControls::Label(const char* caption, int x, int y, int width, int height) {
  // The dialog is the label's parent and deletes it.
  auto* label = new QLabel(UiText(caption), &dialog_);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceWidget(0, label, x, y, width, height);
}

QWidget* DialogControls::Find(int controlId) const {
  const auto found = controls_.find(controlId);
  return found == controls_.end() ? nullptr : found->second;
}

}  // namespace quillon::ui
