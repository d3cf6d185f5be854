#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompter.h"

// Helpers of the dialog tests.
namespace quillon::ui::testing {

// A dialog under test, its controls found by their numeric ids.
template <class Dialog>
class DialogTest : public ::testing::Test {
 protected:
  std::unique_ptr<Dialog> dialog;

  // Shows the dialog and waits until it is the active window, so that keys and focus behave as for the operator.
  void ShowActive() {
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  template <class T>
  T& Get(int controlId) {
    T* control = dialog->template ControlAs<T>(controlId);
    if (control == nullptr) ADD_FAILURE() << "no control " << controlId;
    return *control;
  }
  QString Text(int controlId) { return Get<QLineEdit>(controlId).text(); }
  void SetText(int controlId, const QString& text) { Get<QLineEdit>(controlId).setText(text); }
  void Click(int controlId) { Get<QPushButton>(controlId).click(); }
};

// The operator picks entry `index` from a drop-down list: the box shows it and reports the choice.
inline void ChooseFromList(QComboBox& combo, int index) {
  combo.setCurrentIndex(index);
  emit combo.activated(index);
}

// Records the caption a label or button shows each time it is painted, so a test can tell what the operator saw
// while an operation ran without returning to the event loop.
class PaintedCaptions final : public QObject {
 public:
  explicit PaintedCaptions(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
  ~PaintedCaptions() override { widget_.removeEventFilter(this); }
  std::vector<QString> captions;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_ && event->type() == QEvent::Paint) {
      if (const auto* label = qobject_cast<QLabel*>(&widget_)) captions.push_back(label->text());
      if (const auto* button = qobject_cast<QAbstractButton*>(&widget_)) captions.push_back(button->text());
    }
    return false;
  }

 private:
  QWidget& widget_;
};

// Every shown control lies inside the dialog, and no two shown controls overlap (group boxes frame others and
// are left out).
inline void ExpectTidyLayout(const QDialog& dialog) {
  std::vector<const QWidget*> shown;
  for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isHidden() || qobject_cast<const QGroupBox*>(child) != nullptr) continue;
    EXPECT_TRUE(dialog.rect().contains(child->geometry()))
        << child->objectName().toStdString() << " lies outside the dialog";
    shown.push_back(child);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->objectName().toStdString() << " (" << shown[i]->metaObject()->className() << ") overlaps "
          << shown[j]->objectName().toStdString() << " (" << shown[j]->metaObject()->className() << ")";
    }
  }
}

}  // namespace quillon::ui::testing
