#include "ui/widget_text_target.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>

namespace quillon::ui {

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void SetCaptionColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  // Labels and check boxes draw their text in WindowText; group box titles use Text or WindowText depending on
  // the style; push-button-like controls use ButtonText.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, colour);
  }
  widget.setPalette(palette);
}

QColor CaptionColour(const QWidget& widget) { return widget.palette().color(QPalette::WindowText); }

WidgetTextTarget::WidgetTextTarget(QLabel& label) : label_(&label) {}

WidgetTextTarget::WidgetTextTarget(QAbstractButton& button) : button_(&button) {}

void WidgetTextTarget::SetText(std::string_view text) {
  if (label_ != nullptr) label_->setText(FromUtf8(text));
  if (button_ != nullptr) button_->setText(FromUtf8(text));
}

void WidgetTextTarget::ShowNow() {
  if (label_ != nullptr) label_->repaint();
  if (button_ != nullptr) button_->repaint();
}

}  // namespace quillon::ui
