/*
 * Drives the small controls and dialogs as an operator would, by keys, clicks and typed text, and
 * compares what they show, store and signal. Each test builds its own widgets, so the tests share
 * no state and need no order. The dialogs are worked through child widgets found by object name.
 * Questions go to a scripted prompter, except in the last test, where real message boxes are
 * answered from a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <vector>

#include "support/fakes.h"
#include "ui/about_dialog.h"
#include "ui/dialog_units.h"
#include "ui/message_box_prompter.h"
#include "ui/option_dialog.h"
#include "ui/spin_button.h"
#include "ui/split_button.h"
#include "ui/tarn_combo_box.h"
#include "ui/tarn_edit_browse_ctrl.h"

namespace quillon::ui {
namespace {

QStringList Entries(const QComboBox& combo) {
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  return entries;
}

// Halves round up, and position and size are rounded each on its own. With 7/4 and 14/8 pixels per
// unit, x 6 gives 10.5 and so 11, width 90 gives 157.5 and so 158. Taking the width from the
// rounded edges would give 168 - 11 = 157 instead.
TEST(DialogUnits, RoundLikeTheDialogManager) {
  const DialogUnits units(7, 14);  // a quarter of 7 and an eighth of 14 pixels
  EXPECT_EQ(units.ToPixels(6, 7, 90, 30), QRect(11, 12, 158, 53));
  EXPECT_EQ(units.ToPixels(0, 0, 498, 342).size(), QSize(872, 599));
}

TEST(TarnComboBox, AddToListKeepsOneEntryPerTextIgnoringCase) {
  CTarnComboBox find(true);
  find.addItems({"<清除查找>", "00", "00 00", "FF", "FF FF"});
  find.setEditText(QStringLiteral("02 e8"));
  // The result tells whether an entry was added: "02 E8" meets the "02 e8" just added, "ff" meets
  // the "FF" from the start, and an empty text is refused. The text being edited stays as typed.
  EXPECT_TRUE(find.AddToList(QStringLiteral("02 e8")));
  EXPECT_FALSE(find.AddToList(QStringLiteral("02 E8")));
  EXPECT_FALSE(find.AddToList(QStringLiteral("ff")));
  EXPECT_FALSE(find.AddToList(QString()));
  EXPECT_EQ(Entries(find), (QStringList{"<清除查找>", "00", "00 00", "FF", "FF FF", "02 e8"}));
  EXPECT_EQ(find.currentText(), QStringLiteral("02 e8"));

  CTarnComboBox fill(true);
  fill.SetSorted(true);
  EXPECT_TRUE(fill.AddToList(QStringLiteral("FF")));
  EXPECT_TRUE(fill.AddToList(QStringLiteral("00")));
  EXPECT_TRUE(fill.AddToList(QStringLiteral("5a")));
  EXPECT_TRUE(fill.AddToList(QStringLiteral("A5")));
  EXPECT_EQ(Entries(fill), (QStringList{"00", "5a", "A5", "FF"}));
  // A plain QComboBox makes the first item put into an empty box the current one; adding to the
  // list must not choose anything for the operator.
  EXPECT_TRUE(fill.currentText().isEmpty());
}

TEST(TarnComboBox, GetHexBytesReadsTheTextAsBytesOrReportsItUnusable) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> bytes;
  };
  // The text is read as one hexadecimal number and split into bytes from the top. An odd count
  // gets a leading zero ("2E8" is 02 E8), leading zero bytes drop out ("0002" is 02), and blanks
  // and a plus sign do not count. Seventeen digits need more than 64 bits and give nothing, like a
  // text that is no number.
  const Case cases[] = {
      {"2E8", {0x02, 0xE8}},         {"02E8", {0x02, 0xE8}},  {"0002", {0x02}},
      {"12 3456", {0x12, 0x34, 0x56}}, {"FF FF", {0xFF, 0xFF}}, {"  +12  ", {0x12}},
      {"  ", {}},                     {"zz", {}},              {"12345678901234567", {}},
  };
  CTarnComboBox box(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box.setEditText(QString::fromUtf8(c.text));
    // The byte already in the vector shows that old content is replaced, also when the text is
    // unusable and the result is empty.
    std::vector<std::uint8_t> bytes{0xAA};
    EXPECT_EQ(box.GetHexBytes(bytes), c.bytes.size());
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(TarnComboBox, EditableBoxNeitherCompletesNorCollectsTypedText) {
  CTarnComboBox box(true);
  box.addItems({"0", "1024"});
  box.setEditText(QString());
  box.show();
  // With Qt's default completer "1" could grow to "1024", and with its default insert policy
  // Return would add the typed text as a third entry.
  QTest::keyClicks(&box, QStringLiteral("1"));
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(box.currentText(), QStringLiteral("1"));
  EXPECT_EQ(box.count(), 2);
}

TEST(TarnEditBrowseCtrl, WindowsFiltersBecomeQtFilters) {
  EXPECT_EQ(WindowsFilterToQt(QStringLiteral("MD5 files (*.md5)|*.md5|All files (*.*)|*.*||")),
            QStringLiteral("MD5 files (*.md5);;All files (*.*)"));
  // A label without its patterns gets them appended in parentheses, with the semicolons turned
  // into the blanks Qt expects; in the case above the label already names its pattern and is kept
  // as it is.
  EXPECT_EQ(WindowsFilterToQt(QStringLiteral("Images|*.hex;*.bin||")), QStringLiteral("Images (*.hex *.bin)"));
  EXPECT_EQ(WindowsFilterToQt(QString()), QString());
}

TEST(TarnEditBrowseCtrl, ChosenPathBecomesTheTextAndTellsTheOwner) {
  CTarnEditBrowseCtrl box;
  box.SetFilter(QStringLiteral("Text|*.txt||"));
  QString answer = QStringLiteral("/data/list.txt");
  QString seenFilter;
  // The chooser takes the place of a modal file dialog, which would block the test. It captures
  // the answer by reference, so clearing that string further down turns the next click into a
  // cancelled choice.
  box.SetFileChooser([&](QWidget*, const QString& filter, const QString&) {
    seenFilter = filter;
    return answer;
  });
  QSignalSpy finished(&box, &CTarnEditBrowseCtrl::BrowseFinished);
  box.BrowseButton()->click();
  EXPECT_EQ(seenFilter, QStringLiteral("Text (*.txt)"));
  EXPECT_EQ(box.text(), QStringLiteral("/data/list.txt"));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].value<CTarnEditBrowseCtrl*>(), &box);

  answer.clear();  // cancelled
  box.BrowseButton()->click();
  EXPECT_EQ(box.text(), QStringLiteral("/data/list.txt"));
  EXPECT_EQ(finished.count(), 1);
}

TEST(SplitAndSpinButtons, KeysPressAndStep) {
  CSplitButton split;
  QSignalSpy clicked(&split, &QToolButton::clicked);
  QTest::keyClick(&split, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 1);

  CSpinButton spin;
  QSignalSpy stepped(&spin, &CSpinButton::Stepped);
  spin.UpArrow()->click();
  spin.DownArrow()->click();
  QTest::keyClick(&spin, Qt::Key_Up);
  ASSERT_EQ(stepped.count(), 3);
  EXPECT_EQ(stepped[0][0].toInt(), 1);
  EXPECT_EQ(stepped[1][0].toInt(), -1);
  EXPECT_EQ(stepped[2][0].toInt(), 1);
}

// On a refused text the stored value is the 52 that fresh OptionValues hold, so it shows that
// nothing was written, not that the input was clamped.
struct PacketLengthCase {
  const char* text;
  const char* message;  // nullptr: accepted
  std::int32_t stored;
};

TEST(OptionDialog, ChecksThePacketDataLength) {
  // Two kinds of refusal have two messages: a text that is not an integer as a whole ("12a" is not
  // taken as 12), and an integer outside 1 to 52. The twenty-digit number counts as out of range,
  // although it fits no 64-bit integer. Blanks around a number are accepted.
  const PacketLengthCase cases[] = {
      {"48", nullptr, 48},
      {" 1 ", nullptr, 1},
      {"52", nullptr, 52},
      {"53", "请输入一个 1 至 52 之间的整数。", 52},
      {"0", "请输入一个 1 至 52 之间的整数。", 52},
      {"-3", "请输入一个 1 至 52 之间的整数。", 52},
      {"99999999999999999999", "请输入一个 1 至 52 之间的整数。", 52},
      {"abc", "请输入一个整数。", 52},
      {"12a", "请输入一个整数。", 52},
      {"", "请输入一个整数。", 52},
  };
  for (const PacketLengthCase& c : cases) {
    SCOPED_TRACE(c.text);
    OptionValues values;
    quillon::testing::ScriptedPrompter prompter;
    COption dialog(values, prompter);
    dialog.show();
    // This box is the witness for the whole dialog: its value may reach OptionValues only together
    // with an accepted length.
    dialog.findChild<QCheckBox*>(QStringLiteral("id1018"))->setChecked(true);
    dialog.findChild<QComboBox*>(QStringLiteral("id1020"))->setEditText(QString::fromUtf8(c.text));
    dialog.findChild<QPushButton*>(QStringLiteral("id1"))->click();
    EXPECT_EQ(values.packetDataLength, c.stored);
    if (c.message == nullptr) {
      EXPECT_TRUE(prompter.messages.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_TRUE(values.consoleOutput);
    } else {
      ASSERT_EQ(prompter.messages.size(), 1U);
      EXPECT_EQ(prompter.messages[0], c.message);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_FALSE(values.consoleOutput);  // nothing is taken over from a refused dialog
    }
  }
}

TEST(OptionDialog, ShowsTheValuesAndCancelKeepsThem) {
  OptionValues values{true, false, 32};
  quillon::testing::ScriptedPrompter prompter;
  COption dialog(values, prompter);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Option"));
  auto* console = dialog.findChild<QCheckBox*>(QStringLiteral("id1018"));
  auto* byUsedSize = dialog.findChild<QCheckBox*>(QStringLiteral("id1025"));
  auto* length = dialog.findChild<QComboBox*>(QStringLiteral("id1020"));
  EXPECT_EQ(console->text(), QStringLiteral("控制台输出"));
  EXPECT_TRUE(console->isChecked());
  EXPECT_EQ(byUsedSize->text(), QStringLiteral("按实际使用缓冲区大小烧写"));
  EXPECT_FALSE(byUsedSize->isEnabled());
  EXPECT_EQ(length->currentText(), QStringLiteral("32"));
  EXPECT_EQ(Entries(*length), (QStringList{"16", "32", "48", "52"}));
  EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("id2"))->text(), QStringLiteral("取消"));
  console->setChecked(false);
  length->setEditText(QStringLiteral("16"));
  // Both edited controls now differ from the values, so a Cancel that stored either one would show
  // below.
  dialog.findChild<QPushButton*>(QStringLiteral("id2"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(values.consoleOutput);
  EXPECT_EQ(values.packetDataLength, 32);
}

TEST(AboutBox, ShowsNameAndVersion) {
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Quillon"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("id1"))->text(), QStringLiteral("Quillon，1.0 版"));
  // The name "id1" belongs to a label in this dialog, so the OK button goes by "idOK" here, not by
  // "id1" as in the option dialog.
  auto* ok = about.findChild<QPushButton*>(QStringLiteral("idOK"));
  EXPECT_EQ(ok->text(), QStringLiteral("确定"));
  about.show();
  ok->click();
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(MessageBoxPrompter, BoxesCarryTheApplicationNameAndReportTheAnswer) {
  QWidget owner;
  MessageBoxPrompter prompter(&owner);
  QString caption;
  QString text;
  const auto answerWith = [&](const QString& buttonText) {
    // The prompter's call blocks until its box closes, so the click has to be queued before the
    // call; the timer fires inside the box's own event loop. The button text is captured by value
    // because the argument it came from is gone by then.
    QTimer::singleShot(0, [&, buttonText] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      caption = box->windowTitle();
      text = box->text();
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == buttonText) button->click();
      }
    });
  };
  answerWith(QStringLiteral("确定"));
  prompter.ShowMessage("Out of range!");
  EXPECT_EQ(caption, QStringLiteral("Quillon"));
  EXPECT_EQ(text, QStringLiteral("Out of range!"));

  // Texts are compared whole, the "&" of the shortcut included. If a caption changes, no button
  // matches, the box stays open and the test hangs in the call instead of failing.
  answerWith(QStringLiteral("否(&N)"));
  EXPECT_FALSE(prompter.AskYesNo("继续？"));
  EXPECT_EQ(text, QStringLiteral("继续？"));
  answerWith(QStringLiteral("是(&Y)"));
  EXPECT_TRUE(prompter.AskYesNo("继续？"));
  answerWith(QStringLiteral("取消"));
  EXPECT_FALSE(prompter.AskOkCancel("写入？"));
  answerWith(QStringLiteral("确定"));
  EXPECT_TRUE(prompter.AskOkCancel("写入？"));
}

}  // namespace
}  // namespace quillon::ui
