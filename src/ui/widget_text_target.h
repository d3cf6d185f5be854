#pragma once

#include <QColor>
#include <QPointer>
#include <string_view>

#include "platform/text_target.h"

class QAbstractButton;
class QLabel;
class QWidget;

// Status captions on the screen. A long hash runs to its end on the user-interface thread, so a caption it changes
// is painted at once instead of waiting for the event loop.
namespace quillon::ui {

// Pass and fail colours of captions: RGB(0, 153, 0) and RGB(255, 0, 0).
inline const QColor kPassColour{0, 153, 0};
inline const QColor kFailColour{255, 0, 0};

// The text colour of a label, check box or group box caption, whichever palette role the style draws it with.
void SetCaptionColour(QWidget& widget, const QColor& colour);
// The colour SetCaptionColour gave.
QColor CaptionColour(const QWidget& widget);

// A label's or a button's caption as a hash's progress and outcome text.
class WidgetTextTarget final : public TextTarget {
 public:
  explicit WidgetTextTarget(QLabel& label);
  explicit WidgetTextTarget(QAbstractButton& button);

  void SetText(std::string_view text) override;
  // Paints the widget now (QWidget::repaint), without returning to the event loop.
  void ShowNow() override;

 private:
  QPointer<QLabel> label_;
  QPointer<QAbstractButton> button_;
};

}  // namespace quillon::ui
