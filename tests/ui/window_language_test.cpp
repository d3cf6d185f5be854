// The window in each language: in English no caption, tool tip, menu entry or title of the main window or its
// dialogs is left in Chinese (a text without English in translations/quillon_en.ts shows up here), in Chinese every
// one stays as written; Qt's own buttons follow the same language.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/seconds_clock.h"
#include "ui/about_dialog.h"
#include "ui/cp_config_dialog.h"
#include "ui/main_window_layout.h"
#include "ui/md5_dialog.h"
#include "ui/option_dialog.h"
#include "ui/tools_dialog.h"
#include "ui/window_translation.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

bool HasChinese(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  }
  return false;
}

// Every text of `root` and its children that the operator reads as the program's own: titles, captions, tool tips,
// place holders, list entries, table headers, menu entries. Data the operator typed or opened (the text of an edit,
// the log, a file name) is not among them.
std::vector<QString> OperatorTexts(QWidget& root) {
  std::vector<QString> texts;
  const auto add = [&texts](const QWidget& widget, const QString& text) {
    if (!text.isEmpty())
      texts.push_back(widget.metaObject()->className() + QStringLiteral(" ") + widget.objectName() +
                      QStringLiteral(": ") + text);
  };
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.push_back(&root);
  for (QWidget* widget : widgets) {
    add(*widget, widget->windowTitle());
    add(*widget, widget->toolTip());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(*widget, button->text());
    if (auto* label = qobject_cast<QLabel*>(widget)) add(*widget, label->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(*widget, group->title());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) add(*widget, edit->placeholderText());
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      for (int i = 0; i < combo->count(); ++i) add(*widget, combo->itemText(i));
    }
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      for (int i = 0; i < table->columnCount(); ++i) {
        if (const QTableWidgetItem* header = table->horizontalHeaderItem(i)) add(*widget, header->text());
      }
    }
    for (QAction* action : widget->actions()) {
      add(*widget, action->text());
      add(*widget, action->toolTip());
    }
    if (auto* menu = qobject_cast<QMenu*>(widget)) add(*widget, menu->title());
  }
  return texts;
}

// Holds when the texts are those of the language: none Chinese in English, and in Chinese some (the walk reaches
// the captions at all).
void ExpectInLanguage(QWidget& root, Language language) {
  const std::vector<QString> texts = OperatorTexts(root);
  ASSERT_FALSE(texts.empty());
  std::size_t chinese = 0;
  for (const QString& text : texts) {
    if (!HasChinese(text)) continue;
    ++chinese;
    if (language == Language::English) ADD_FAILURE() << "no English for " << text.toStdString();
  }
  if (language == Language::Chinese) {
    EXPECT_GT(chinese, 0U) << root.metaObject()->className();
  }
}

class WindowLanguageTest : public WindowTest, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    language = GetParam();
    translation = std::make_unique<WindowTranslation>(language);
    ASSERT_TRUE(translation->Loaded());
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    translation.reset();
  }

  // Runs `open` and, once a modal dialog is up, checks its texts and closes it. False when none came up.
  bool CheckModalDialog(const std::function<void()>& open) {
    bool seen = false;
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      seen = true;
      ExpectInLanguage(*dialog, GetParam());
      dialog->reject();
    });
    open();
    return seen;
  }

  std::unique_ptr<WindowTranslation> translation;
};

TEST_P(WindowLanguageTest, MainWindowCaptionsMenusAndToolTipsAreInTheLanguage) {
  ExpectInLanguage(*window, GetParam());
}

TEST_P(WindowLanguageTest, DialogsOpenedFromTheWindowAreInTheLanguage) {
  EXPECT_TRUE(CheckModalDialog([&] { Get<QPushButton>(id::kOptions).click(); }));
  EXPECT_TRUE(CheckModalDialog([&] { Get<QPushButton>(id::kTools).click(); }));
  EXPECT_TRUE(CheckModalDialog([&] { window->Command(id::kMenuCpConfig)->trigger(); }));
  EXPECT_TRUE(CheckModalDialog([&] { window->Command(id::kAbout)->trigger(); }));
  SteadySecondsClock seconds;
  const CodePage codePage;
  CDlgMD5 md5(Md5ToolSeams{prompter, codePage, seconds});
  ExpectInLanguage(md5, GetParam());
}

TEST_P(WindowLanguageTest, QtsOwnButtonsAndFileDialogFollowTheLanguage) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillon"), QStringLiteral("-"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  const QString cancel = box.button(QMessageBox::Cancel)->text();
  QFileDialog files(nullptr, QStringLiteral("Quillon"));
  files.setOption(QFileDialog::DontUseNativeDialog);
  const QString fileCancel = files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
  if (GetParam() == Language::Chinese) {
    EXPECT_EQ(cancel, QStringLiteral("取消"));
    EXPECT_EQ(fileCancel, QStringLiteral("取消"));
    EXPECT_TRUE(HasChinese(files.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text()));
  } else {
    EXPECT_EQ(cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(fileCancel, QStringLiteral("Cancel"));
    ExpectInLanguage(files, Language::English);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguageTest, ::testing::Values(Language::Chinese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& param) {
                           return std::string(param.param == Language::English ? "English" : "Chinese");
                         });

}  // namespace
}  // namespace quillon::ui::testing
