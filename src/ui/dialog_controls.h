#pragma once

#include <QRect>
#include <QString>
#include <map>

#include "ui/dialog_units.h"

class QWidget;

// The controls of a small dialog, known by their numeric ids (objectName "id<id>") and placed in dialog units of
// the dialog's font, as its template gives them.
namespace quillon::ui {

class DialogControls {
 public:
  // Units of the dialog's font, which must be set before.
  explicit DialogControls(QWidget& dialog);

  const DialogUnits& Units() const { return units_; }

  // Places `control` at (x, y, width, height) dialog units and, for an id other than 0, names and records it.
  // Combo boxes get the height of their closed box (a template gives the dropped list's height); labels and check
  // boxes grow to the right and downwards when their caption needs it, so no caption is ever cut.
  template <class T>
  T* Place(int controlId, T* control, int x, int y, int width, int height) {
    PlaceWidget(controlId, control, x, y, width, height);
    return control;
  }
  // A static label without id.
  void Label(const char* caption, int x, int y, int width, int height);

  // The control of `controlId`, or nullptr.
  QWidget* Find(int controlId) const;

  // The dialog's fixed client size.
  QSize ClientSize(int width, int height) const { return units_.ToPixels(0, 0, width, height).size(); }

 private:
  void PlaceWidget(int controlId, QWidget* control, int x, int y, int width, int height);

  QWidget& dialog_;
  DialogUnits units_;
  std::map<int, QWidget*> controls_;
};

}  // namespace quillon::ui
