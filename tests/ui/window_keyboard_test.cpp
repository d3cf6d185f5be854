// The main window as an operator meets it from the keyboard and the mouse: every button says what it does in its
// tool tip, Tab walks the controls row by row, and a control reached with Tab shows that it has the focus.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "ui/main_window_layout.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

TEST_F(WindowTest, EveryButtonSaysWhatItDoesInItsToolTip) {
  for (const ControlSpec& spec : MainWindowControls()) {
    if (spec.kind != ControlKind::Button && spec.kind != ControlKind::DefaultButton &&
        spec.kind != ControlKind::SplitButton) {
      continue;
    }
    EXPECT_FALSE(window->Control(spec.id)->toolTip().isEmpty()) << spec.caption;
  }
}

// The controls Tab reaches from the chip type onwards, one full round.
std::vector<QWidget*> TabRound(QWidget& first) {
  first.setFocus(Qt::OtherFocusReason);
  std::vector<QWidget*> visited{QApplication::focusWidget()};
  for (int step = 0; step < 200; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == visited.front()) break;
    visited.push_back(now);
  }
  return visited;
}

TEST_F(WindowTest, TabWalksTheRowsAsTheyAreRead) {
  const std::vector<QWidget*> round = TabRound(*window->Control(id::kChipType));
  const std::vector<int> firstRows{id::kChipType, id::kDetectChip,     id::kOptions,      id::kTools,
                                   id::kOpenFile, id::kSaveFile,       id::kStartAddress, id::kLengthHex,
                                   id::kLength,   id::kRollnumBurning, id::kNextRollnum,  id::kRollnumSpin,
                                   id::kBurn};
  ASSERT_GE(round.size(), firstRows.size());
  for (std::size_t i = 0; i < firstRows.size(); ++i) {
    QWidget* expected = window->Control(firstRows[i]);
    // An editable combo box hands the focus to its line edit.
    EXPECT_TRUE(round[i] == expected || round[i]->parentWidget() == expected)
        << i << ": " << round[i]->metaObject()->className() << " " << round[i]->objectName().toStdString();
  }
  // Every control that takes the focus is reached once, the grid and the log among them.
  for (const int controlId : {id::kFill, id::kFind, id::kGrid, id::kLog, id::kVersions}) {
    QWidget* control = window->Control(controlId);
    EXPECT_EQ(std::count_if(round.begin(), round.end(),
                            [control](QWidget* w) { return w == control || w->parentWidget() == control; }),
              1)
        << controlId;
  }
}

// What the operator sees of a control reached with Tab: with the focus it must look different from a moment later,
// when Tab has moved on.
TEST_F(WindowTest, TheWindowsOwnControlsShowTheFocus) {
  for (const int controlId : {id::kRollnumSpin, id::kRollnumBurning, id::kFill, id::kFind}) {
    QWidget& control = *window->Control(controlId);
    window->Control(id::kChipType)->setFocus(Qt::OtherFocusReason);
    for (int step = 0; step < 100 && QApplication::focusWidget() != &control; ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_TRUE(control.hasFocus()) << controlId;
    const QImage with = control.grab().toImage();
    QTest::keyClick(&control, Qt::Key_Tab);
    ASSERT_FALSE(control.hasFocus()) << controlId;
    const QImage without = control.grab().toImage();
    EXPECT_NE(with, without) << controlId;
  }
}

}  // namespace
}  // namespace quillon::ui::testing
