#pragma once

#include <QWidget>

class QToolButton;

// An up-down control without a buddy: two arrows that report a step of +1 or -1. The Up and Down keys step too
// while it has the focus, which a focus frame around the arrows shows. It keeps no value of its own; whoever
// listens applies the step.
namespace quillon::ui {

class CSpinButton final : public QWidget {
  Q_OBJECT

 public:
  explicit CSpinButton(QWidget* parent = nullptr);

  QToolButton* UpArrow() const { return up_; }
  QToolButton* DownArrow() const { return down_; }

 signals:
  void Stepped(int delta);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace quillon::ui
