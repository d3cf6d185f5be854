#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompter.h"

// Helpers of the dialog tests.
namespace quillon::ui::testing {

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

// Records every text and answers questions from a script, like the shared scripted prompter, and lets a test look
// at the world at the moment a message appears.
class WatchingPrompter final : public Prompter {
 public:
  std::vector<std::string> messages;
  std::vector<bool> answers;
  bool defaultAnswer = false;
  std::function<void(std::string_view)> onMessage;

  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    if (onMessage) onMessage(text);
  }
  bool AskYesNo(std::string_view text) override { return Answer(text); }
  bool AskOkCancel(std::string_view text) override { return Answer(text); }
  bool AskOkCancelWarning(std::string_view text) override {
    warnings.emplace_back(text);
    return Answer(text);
  }
  std::vector<std::string> warnings;  // the questions asked as warnings (Cancel the default)

 private:
  bool Answer(std::string_view text) {
    messages.emplace_back(text);
    if (next_ < answers.size()) return answers[next_++];
    return defaultAnswer;
  }
  std::size_t next_ = 0;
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
