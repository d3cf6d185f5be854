/*
 * The code turns the core's messages and questions into modal message boxes and blocks each caller
 * until the user has answered. The questions share one two-button helper, which reduces the answer
 * to whether the first button was chosen. The owner is held in a QPointer, so once that window is
 * destroyed a box opens without a parent.
 */
#include "ui/message_box_prompter.h"
#include "ui/ui_text.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quillon::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A box with two buttons; true when the first was chosen. Escape chooses the second.
bool AskTwoWay(QWidget* owner, std::string_view text, const QString& first, const QString& second,
               QMessageBox::Icon icon = QMessageBox::Question, bool secondIsDefault = false) {
  QMessageBox box(icon, QCoreApplication::applicationName(), Text(text), QMessageBox::NoButton, owner);
  QPushButton* yes = box.addButton(first, QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(second, QMessageBox::RejectRole);
  box.setDefaultButton(secondIsDefault ? no : yes);
  // With an escape button set, Escape and the close box count as the second button, so dismissing
  // a question returns false.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace

void MessageBoxPrompter::ShowMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), Text(text), QMessageBox::NoButton, owner_);
  QPushButton* ok = box.addButton(UiText("确定"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  // The only button is also the escape button, so Escape dismisses the message just as Enter does.
  box.setEscapeButton(ok);
  box.exec();
}

bool MessageBoxPrompter::AskYesNo(std::string_view text) {
  return AskTwoWay(owner_, text, UiText("是(&Y)"), UiText("否(&N)"));
}

bool MessageBoxPrompter::AskOkCancel(std::string_view text) {
  return AskTwoWay(owner_, text, UiText("确定"), UiText("取消"));
}

bool MessageBoxPrompter::AskOkCancelWarning(std::string_view text) {
  // The second button is the default here, so a hasty Enter cancels; in the other questions Enter
  // agrees.
  return AskTwoWay(owner_, text, UiText("确定"), UiText("取消"), QMessageBox::Warning, true);
}

}  // namespace quillon::ui
