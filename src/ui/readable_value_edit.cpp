/*
 * Recolours only the Disabled group of the edit's palette, from its Active window colours, so the
 * look while enabled stays as it was.
 */
#include "ui/readable_value_edit.h"

#include <QLineEdit>
#include <QPalette>

namespace quillon::ui {

void ShowAsReadOnlyValue(QLineEdit& edit) {
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::WindowText));
  palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Window));
  edit.setPalette(palette);
}

}  // namespace quillon::ui
