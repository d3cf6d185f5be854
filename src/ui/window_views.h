#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <string>
#include <string_view>

#include "image/search_fill_view.h"
#include "operations/operation_fields.h"
#include "image/range_fields.h"
#include "platform/progress.h"
#include "rollnum/rollnum_view.h"
#include "ui/split_button.h"
#include "ui/tarn_combo_box.h"
#include "ui/ui_text.h"

// The window's side of the core's views: the start-address box, the length box and its "Hex" check box as
// RangeFields, the progress bar as a ProgressSink, the find and fill boxes as a SearchFillView and the
// rolling-code group "待烧滚码区" as a RollnumView, and the skip window, erase range and chip-type list as
// OperationFields.
namespace quillon::ui {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

// The bar of the running operation. Its values reach it on the window's thread (the operation runs off it and hands
// them over), where it paints as the event loop turns; Repaint paints at once for a caller on the window's thread.
class BarProgress final : public ProgressSink {
 public:
  explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
  void SetPosition(int percent) override { bar_.setValue(percent < 0 ? 0 : (percent > 100 ? 100 : percent)); }
  void Repaint() override { bar_.repaint(); }

 private:
  QProgressBar& bar_;
};

// The find box 1038, the fill value box 1031 and the check box "已用单元" 1032.
class WindowSearchFillView final : public SearchFillView {
 public:
  WindowSearchFillView(CTarnComboBox& find, CTarnComboBox& fill, QCheckBox& usedCells)
      : find_(find), fill_(fill), usedCells_(usedCells) {}

  std::string FindText() override { return find_.currentText().toStdString(); }
  void SetFindText(const std::string& text) override { find_.SetText(QString::fromStdString(text)); }
  bool ClearFindEntryChosen() override { return find_.ChosenEntry() == 0; }
  void AddFindEntry(const std::string& text) override { find_.AddToList(QString::fromStdString(text)); }
  std::string FillValueText() override { return fill_.currentText().toStdString(); }
  bool UsedCellsChecked() override { return usedCells_.isChecked(); }

 private:
  CTarnComboBox& find_;
  CTarnComboBox& fill_;
  QCheckBox& usedCells_;
};

// The edits 1051 (next rolling code), 1040, 1041, 1042 (sync codes, reserved) and the split button 1083.
class WindowRollnumView final : public RollnumView {
 public:
  WindowRollnumView(QLineEdit& next, QLineEdit& sync4, QLineEdit& sync3, QLineEdit& reserved, CSplitButton& burning)
      : next_(next), sync4_(sync4), sync3_(sync3), reserved_(reserved), burning_(burning) {}

  std::string NextRollnumText() override { return next_.text().toStdString(); }
  void SetNextRollnumText(std::string_view text) override { next_.setText(ToQString(text)); }
  void SetSync4Text(std::string_view text) override { sync4_.setText(ToQString(text)); }
  void SetSync3Text(std::string_view text) override { sync3_.setText(ToQString(text)); }
  void SetReservedText(std::string_view text) override { reserved_.setText(ToQString(text)); }
  void SetBurningCaption(std::string_view caption) override { burning_.setText(UiText(std::string(caption).c_str())); }

 private:
  QLineEdit& next_;
  QLineEdit& sync4_;
  QLineEdit& sync3_;
  QLineEdit& reserved_;
  CSplitButton& burning_;
};

// The verify skip window (1021 with 1018 and 1023), the erase range (1013 with 1014) and the chip-type list 1002.
class WindowOperationFields final : public OperationFields {
 public:
  struct Controls {
    QCheckBox& skipEnabled;
    QComboBox& skipFirst;
    QComboBox& skipLast;
    QLineEdit& eraseRange;
    QCheckBox& eraseAll;
    QComboBox& chipType;
  };
  explicit WindowOperationFields(const Controls& controls) : c_(controls) {}

  bool VerifySkipChecked() override { return c_.skipEnabled.isChecked(); }
  std::string SkipFirstText() override { return c_.skipFirst.currentText().toStdString(); }
  std::string SkipLastText() override { return c_.skipLast.currentText().toStdString(); }
  std::string EraseRangeText() override { return c_.eraseRange.text().toStdString(); }
  bool EraseAllChecked() override { return c_.eraseAll.isChecked(); }
  std::string ChipTypeEntry() override {
    return c_.chipType.currentIndex() < 0 ? std::string() : c_.chipType.currentText().toStdString();
  }
  // The list's selection handler listens to the operator's choices only (activated), so this runs no operation.
  void SelectChipTypeEntry(const std::string& entry) override {
    const int index = entry.empty() ? -1 : c_.chipType.findText(QString::fromStdString(entry), Qt::MatchExactly);
    c_.chipType.setCurrentIndex(index);
  }

 private:
  Controls c_;
};

}  // namespace quillon::ui
