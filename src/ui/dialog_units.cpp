#include "ui/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace quillon::ui {

namespace {

// x * numerator / denominator rounded to the nearest integer, as MulDiv does.
int MulDiv(int x, int numerator, int denominator) {
  const long long product = static_cast<long long>(x) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

DialogUnits::DialogUnits(int averageCharWidth, int fontHeight)
    : averageCharWidth_(averageCharWidth > 0 ? averageCharWidth : 1), fontHeight_(fontHeight > 0 ? fontHeight : 1) {}

DialogUnits DialogUnits::ForFont(const QFont& font) {
  const QFontMetrics metrics(font);
  // The dialog manager's average character width is that of the 52 Latin letters, rounded, not the font's
  // declared average (which CJK faces set to about a full-width glyph and so would stretch every dialog).
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return DialogUnits((letters / 26 + 1) / 2, metrics.height());
}

int DialogUnits::ToPixelsX(int units) const { return MulDiv(units, averageCharWidth_, 4); }

int DialogUnits::ToPixelsY(int units) const { return MulDiv(units, fontHeight_, 8); }

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
  return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}

QFont DialogFont(int pointSize) {
  QFont font;
  // The Windows dialog face first (its Latin letters set the dialog units), then the faces a glyph it lacks is taken
  // from: the Chinese ones Windows ships, those of Linux machines, and last any face the machine has for Simplified
  // Chinese (under wine, whichever CJK font the Linux side has installed).
  QStringList families{QStringLiteral("MS Shell Dlg 2"),      QStringLiteral("Microsoft YaHei UI"),
                       QStringLiteral("Microsoft YaHei"),     QStringLiteral("SimSun"),
                       QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  if (!chinese.isEmpty() && !families.contains(chinese.front())) families.push_back(chinese.front());
  families.push_back(QStringLiteral("Sans Serif"));
  font.setFamilies(families);
  font.setPointSize(pointSize);
  return font;
}

}  // namespace quillon::ui
