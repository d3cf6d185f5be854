#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <string>

#include "operations/range_fields.h"
#include "platform/progress.h"

// The window's side of two core views: the start-address box, the length box and its "Hex" check box as
// RangeFields, and the progress bar as a ProgressSink.
namespace quillon::ui {

class WindowRangeFields final : public RangeFields {
 public:
  WindowRangeFields(QComboBox& start, QComboBox& length, QCheckBox& lengthHex)
      : start_(start), length_(length), lengthHex_(lengthHex) {}

  std::string StartAddressText() override { return start_.currentText().toStdString(); }
  void SetStartAddressText(const std::string& text) override { start_.setEditText(QString::fromStdString(text)); }
  std::string LengthText() override { return length_.currentText().toStdString(); }
  void SetLengthText(const std::string& text) override { length_.setEditText(QString::fromStdString(text)); }
  bool LengthIsHex() override { return lengthHex_.isChecked(); }
  // setChecked does not emit clicked, so the radix switch does not run.
  void SetLengthIsHex(bool hex) override { lengthHex_.setChecked(hex); }

 private:
  QComboBox& start_;
  QComboBox& length_;
  QCheckBox& lengthHex_;
};

class BarProgress final : public ProgressSink {
 public:
  explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
  void SetPosition(int percent) override { bar_.setValue(percent < 0 ? 0 : (percent > 100 ? 100 : percent)); }
  // The operation keeps the user-interface thread busy, so the bar paints now or not at all.
  void Repaint() override { bar_.repaint(); }

 private:
  QProgressBar& bar_;
};

}  // namespace quillon::ui
