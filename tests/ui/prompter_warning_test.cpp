// The OK/Cancel warning of the window's message boxes, which guards the rewrite of the CP configuration files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/message_box_prompter.h"

namespace quillon::ui {
namespace {

TEST(MessageBoxPrompter, WarningDefaultsToCancelSoThatEnterChangesNothing) {
  QWidget owner;
  MessageBoxPrompter prompter(&owner);
  QString caption;
  QString defaultButton;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // AskOkCancelWarning blocks until the box is closed, so the inspection is queued first and runs
  // in the box's event loop. What it finds is copied out, to be checked once the box is gone.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    caption = box->windowTitle();
    icon = box->icon();
    defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
    // Sent to the box and not to a button, so the default button decides the answer.
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_FALSE(prompter.AskOkCancelWarning("更新配置文件后，原有设置将无法恢复，确定要更新吗？"));
  EXPECT_EQ(caption, QStringLiteral("Quillon"));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(defaultButton, QStringLiteral("取消"));

  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    for (QAbstractButton* button : box->buttons()) {
      // OK is found by its caption, so this half also depends on the Chinese button text; a click
      // on it has to turn the answer into true.
      if (button->text() == QStringLiteral("确定")) button->click();
    }
  });
  EXPECT_TRUE(prompter.AskOkCancelWarning("更新？"));
}

}  // namespace
}  // namespace quillon::ui
