#pragma once

#include <QToolButton>

// A split button: the main part is a push button, the arrow part opens its drop-down menu. Like a push button it
// takes the focus and is pressed by Enter or Space while it has it.
namespace quillon::ui {

class CSplitButton final : public QToolButton {
  Q_OBJECT

 public:
  explicit CSplitButton(QWidget* parent = nullptr);

  // Draws the caption at the left edge instead of centred.
  void SetTextLeftAligned(bool left) { textLeft_ = left; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool textLeft_ = false;
};

}  // namespace quillon::ui
