#pragma once

#include <QFont>
#include <QRect>

// Dialog units, as the Windows dialog manager measures them: a horizontal unit is a quarter of the font's average
// character width (the average of the 52 Latin letters), a vertical unit an eighth of its height. The window's
// controls are placed in these units, so an operator who knows the layout finds every control where it belongs
// whatever font the machine has.
namespace quillon::ui {

class DialogUnits {
 public:
  DialogUnits(int averageCharWidth, int fontHeight);
  // Units of `font` as the screen renders it.
  static DialogUnits ForFont(const QFont& font);

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  QRect ToPixels(int x, int y, int width, int height) const;

  int AverageCharWidth() const { return averageCharWidth_; }
  int FontHeight() const { return fontHeight_; }

 private:
  int averageCharWidth_;
  int fontHeight_;
};

// The dialog font of the window: 9 point (8 for the options dialog), a face that holds the Chinese captions.
QFont DialogFont(int pointSize);

}  // namespace quillon::ui
