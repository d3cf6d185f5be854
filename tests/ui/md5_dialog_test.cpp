/*
 * Drives the MD5 dialog and the Tools dialog through controls looked up by number, then checks
 * what the boxes, the message list and the disk hold. In the MD5 dialog a path in 1057 is hashed
 * into 1035 and also names the MD5 file in 1058; 1007 writes that file, 1006 compares it with the
 * shown digest and 1008 opens it. Text in 1036 is hashed separately into 1037, in the encoding
 * picked in 1002. Messages collect in the scripted prompter, so a test clears the list before
 * comparing a later step.
 */
#include "ui/md5_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "support/hash_fakes.h"
#include "hash/md5_hasher.h"
#include "rollnum/sync_code_rule.h"
#include "support/fakes.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "ui/tarn_edit_browse_ctrl.h"
#include "ui/tools_dialog.h"

namespace quillon::ui::testing {
namespace {

namespace fs = std::filesystem;
using Messages = std::vector<std::string>;
using quillon::testing::TempDir;

// MD5 of the three bytes "abc", a constant so that the file route and the string route are both
// held to a value Md5Hasher did not compute.
const QString kAbcDigest = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");

// fromStdString reads its bytes as UTF-8, so the narrow form of the path has to be UTF-8 as well.
QString PathText(const fs::path& path) { return QString::fromStdString(path.string()); }

class Md5DialogTest : public DialogTest<CDlgMD5> {
 protected:
  TempDir dir;
  quillon::testing::ScriptedPrompter prompter;
  CodePage codePage{"GBK"};
  quillon::testing::TickingSecondsClock seconds{100, 0};

  void SetUp() override { Open(); }
  void Open() {
    dialog = std::make_unique<CDlgMD5>(Md5ToolSeams{prompter, codePage, seconds});
    ShowActive();
  }
  // Enter pressed with the focus in the control.
  void PressEnterIn(int controlId) {
    QWidget* control = dialog->Control(controlId);
    control->setFocus();
    // A failed ASSERT returns from this helper only; the calling test runs on without the key
    // press.
    ASSERT_TRUE(control->hasFocus()) << controlId;
    QTest::keyClick(control, Qt::Key_Return);
  }
  // `content` hashed through the file box as the operator types its path and presses Enter.
  fs::path HashFileThroughTheBox(const std::string& name, const std::string& content) {
    const fs::path path = dir.WriteFile(name, content);
    SetText(1057, PathText(path));
    PressEnterIn(1057);
    return path;
  }
};

TEST_F(Md5DialogTest, OpensEmptyWithAnsiSelected) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("MD5"));
  EXPECT_EQ(Get<QComboBox>(1002).currentText(), QStringLiteral("ANSI"));
  EXPECT_EQ(Get<QComboBox>(1002).count(), 2);
  EXPECT_EQ(Get<QComboBox>(1002).itemText(1), QStringLiteral("Unicode"));
  EXPECT_TRUE(Get<QLabel>(1054).text().isEmpty());
  for (const int box : {1057, 1035, 1058, 1036, 1037}) EXPECT_TRUE(Text(box).isEmpty()) << box;
  EXPECT_TRUE(Get<QLineEdit>(1035).isReadOnly());
  EXPECT_TRUE(Get<QLineEdit>(1037).isReadOnly());
  // The filters are compared as whole strings, so the single closing bar here and the double one
  // below both count.
  EXPECT_EQ(Get<CTarnEditBrowseCtrl>(1057).Filter(), QStringLiteral("All Files|*.*|Hex or Bin Files|*.hex;*.bin|"));
  EXPECT_EQ(Get<CTarnEditBrowseCtrl>(1058).Filter(), QStringLiteral("MD5 Files (*.md5)|*.md5|All Files (*.*)|*.*||"));
  EXPECT_TRUE(Get<QPushButton>(1).isDefault());
  ExpectTidyLayout(*dialog);
}

TEST_F(Md5DialogTest, ChosenFileIsHashedAtOnceWithItsProgressShownAsItRuns) {
  std::string content(1 << 20, '\0');
  // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern. Byte 0 is 0, but byte
  // 256 is 1792 + 1, which is 1 in eight bits, so a block hashed twice or out of order shows in
  // the digest.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
  const fs::path path = dir.WriteFile("image.hex", content);
  Get<CTarnEditBrowseCtrl>(1057).SetFileChooser(
      [&](QWidget*, const QString&, const QString&) { return PathText(path); });
  // Has to exist before the click, because the hashing runs inside click() and the captions are
  // gone by the time it returns.
  PaintedCaptions painted(Get<QLabel>(1054));
  Get<CTarnEditBrowseCtrl>(1057).BrowseButton()->click();

  EXPECT_EQ(Text(1035), QString::fromStdString(Md5Hasher().HashBuffer(content.data(), content.size())));
  EXPECT_EQ(Text(1058), PathText(path) + QStringLiteral(".md5"));
  EXPECT_EQ(Get<QLabel>(1054).text(), QStringLiteral("100%, 0s"));
  // Painted while the digest ran: from "0%" through growing percentages to the end.
  ASSERT_GE(painted.captions.size(), 3U);
  EXPECT_EQ(painted.captions.front(), QStringLiteral("0%"));
  EXPECT_EQ(painted.captions.back(), QStringLiteral("100%, 0s"));
  EXPECT_NE(std::find(painted.captions.begin(), painted.captions.end(), QStringLiteral("50%, 0s")),
            painted.captions.end());
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(Md5DialogTest, BrowsingForTheMd5FileOnlyFillsItsBox) {
  // No file exists at this path: the choice is taken as plain text, and unlike a choice in 1057 it
  // starts no hashing.
  Get<CTarnEditBrowseCtrl>(1058).SetFileChooser(
      [](QWidget*, const QString&, const QString&) { return QStringLiteral("/somewhere/list.md5"); });
  Get<CTarnEditBrowseCtrl>(1058).BrowseButton()->click();
  EXPECT_EQ(Text(1058), QStringLiteral("/somewhere/list.md5"));
  EXPECT_TRUE(Text(1035).isEmpty());
  EXPECT_TRUE(Get<QLabel>(1054).text().isEmpty());
}

TEST_F(Md5DialogTest, GenerateThenCheckGivesCorrect) {
  const fs::path path = HashFileThroughTheBox("abc.txt", "abc");
  EXPECT_EQ(Text(1035), kAbcDigest);
  EXPECT_TRUE(dialog->isVisible());
  Click(1007);
  // The name is the one hashing put into 1058, the file's full path plus ".md5"; the line itself
  // holds the bare file name and has no line end.
  EXPECT_EQ(TempDir::ReadFile(path.string() + ".md5"), "md5(abc.txt) = " + kAbcDigest.toStdString());
  EXPECT_TRUE(prompter.messages.empty());
  Click(1006);
  EXPECT_EQ(prompter.messages, (Messages{"Correct!"}));
}

TEST_F(Md5DialogTest, CheckReadsTheDigestAfterTheFirstSeparatorOfTheFirstLine) {
  HashFileThroughTheBox("abc.txt", "abc");
  struct Case {
    std::string content;
    Messages messages;
  };
  // Case does not matter in the digest, and a second line is ignored. In "md5(a = b.txt) = ..."
  // the first separator lies inside the file name, so the text taken as digest starts with
  // "b.txt)" and fails. Without a separator there is nothing to compare, and no message appears at
  // all.
  const std::vector<Case> cases{
      {"md5(abc.txt) = 900150983CD24FB0D6963F7D28E17F72", {"Correct!"}},
      {"md5(abc.txt) = 900150983cd24fb0d6963f7d28e17f72\r\nmd5(x) = 0", {"Correct!"}},
      {"md5(abc.txt) = 900150983cd24fb0d6963f7d28e17f72\n", {"Correct!"}},
      {"md5(abc.txt) = 00000000000000000000000000000000", {"Fail!"}},
      {"md5(a = b.txt) = 900150983cd24fb0d6963f7d28e17f72", {"Fail!"}},
      {"900150983cd24fb0d6963f7d28e17f72", {}},
      {"", {}},
  };
  const fs::path md5File = dir.Path() / "check.md5";
  SetText(1058, PathText(md5File));
  // Only 1058 was changed, so the shown digest stays that of "abc"; the file is rewritten for each
  // case and has to be read again on each press.
  for (const Case& c : cases) {
    dir.WriteFile("check.md5", c.content);
    prompter.messages.clear();
    Click(1006);
    EXPECT_EQ(prompter.messages, c.messages) << c.content;
  }
  // A missing file is reported, whereas the empty file above gave no message.
  fs::remove(md5File);
  prompter.messages.clear();
  Click(1006);
  EXPECT_EQ(prompter.messages, (Messages{"文件不存在！"}));
}

TEST_F(Md5DialogTest, WriteTakesTheShownDigestAndTheFileName) {
  // Before any file was hashed: the line with an empty digest.
  SetText(1057, QStringLiteral("/data/images/fw.bin"));
  SetText(1058, PathText(dir.Path() / "fw.md5"));
  Click(1007);
  EXPECT_EQ(TempDir::ReadFile(dir.Path() / "fw.md5"), "md5(fw.bin) = ");
  // A name outside the code page is written with '?' for what it cannot hold.
  SetText(1057, QStringLiteral("C:\\固件\\fw😀.bin"));
  Click(1007);
  // The backslash ends the folder part too, so the Chinese folder name is dropped. The emoji takes
  // two UTF-16 units in the QString but becomes a single '?'.
  EXPECT_EQ(TempDir::ReadFile(dir.Path() / "fw.md5"), "md5(fw?.bin) = ");
  EXPECT_TRUE(prompter.messages.empty());

  const fs::path unwritable = dir.Path() / "missing" / "fw.md5";
  SetText(1058, PathText(unwritable));
  Click(1007);
  EXPECT_EQ(prompter.messages, (Messages{"无法创建MD5文件：\r\n\r\n" + unwritable.string()}));
  EXPECT_FALSE(fs::exists(unwritable));

  // A write that fails part-way (the file size limit stands for a full disk) keeps the old MD5 file whole.
  SetText(1058, PathText(dir.Path() / "fw.md5"));
  prompter.messages.clear();
  {
    // The line to write, "md5(fw?.bin) = ", has 15 bytes, so a limit of 4 stops it part-way. The
    // block lifts the limit again before the checks.
    const quillon::testing::FileSizeLimit fullDisk(4);
    Click(1007);
  }
  EXPECT_EQ(prompter.messages, (Messages{"无法创建MD5文件：\r\n\r\n" + (dir.Path() / "fw.md5").string()}));
  EXPECT_EQ(TempDir::ReadFile(dir.Path() / "fw.md5"), "md5(fw?.bin) = ");
  // One entry, the old MD5 file: the failed write leaves no partial or temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(Md5DialogTest, FileThatCannotBeOpenedIsReported) {
  // A successful hash first fills the digest and the caption, so the checks below show that the
  // failure clears them rather than finding them empty from the start.
  HashFileThroughTheBox("abc.txt", "abc");
  const fs::path missing = dir.Path() / "missing.bin";
  SetText(1057, PathText(missing));
  PressEnterIn(1057);
  EXPECT_EQ(prompter.messages, (Messages{"无法打开文件：\r\n\r\n" + missing.string()}));
  EXPECT_TRUE(Text(1035).isEmpty());
  EXPECT_EQ(Text(1058), PathText(missing) + QStringLiteral(".md5"));
  EXPECT_TRUE(Get<QLabel>(1054).text().isEmpty());

  prompter.messages.clear();
  // A directory exists but cannot be hashed as a file, and gets the same message as a missing
  // path.
  SetText(1057, PathText(dir.Path()));
  PressEnterIn(1057);
  EXPECT_EQ(prompter.messages, (Messages{"无法打开文件：\r\n\r\n" + dir.Path().string()}));
}

TEST_F(Md5DialogTest, StringDigestFollowsEveryKeystrokeInTheChosenEncoding) {
  EXPECT_TRUE(Text(1037).isEmpty());
  Get<QLineEdit>(1036).setFocus();
  std::vector<QString> shown;
  QObject::connect(&Get<QLineEdit>(1037), &QLineEdit::textChanged, [&](const QString& text) { shown.push_back(text); });
  QTest::keyClicks(&Get<QLineEdit>(1036), QStringLiteral("abc"));
  // Digests of "a", "ab" and "abc": one change per key, with no blank state in between. The
  // recorder stays connected, so the comparison comes before the encoding is switched.
  EXPECT_EQ(shown,
            (std::vector<QString>{"0cc175b9c0f1b6a831c399e269772661", "187ef4436122d1cc2f40dc2b92f0eba0", kAbcDigest}));

  Md5Hasher reference;
  ChooseFromList(Get<QComboBox>(1002), 1);
  // Unicode here means two bytes per character, low byte first. The length is passed because the
  // zero bytes would end a C string after "a"; 6 also leaves out the literal's own terminator.
  EXPECT_EQ(Text(1037), QString::fromStdString(reference.HashBuffer("a\0b\0c\0", 6)));
  ChooseFromList(Get<QComboBox>(1002), 0);
  EXPECT_EQ(Text(1037), kAbcDigest);

  // ANSI is the configured code page: two bytes per Chinese character in GBK.
  SetText(1036, QStringLiteral("中文"));
  EXPECT_EQ(Text(1037), QString::fromStdString(reference.HashBuffer("\xD6\xD0\xCE\xC4", 4)));
  SetText(1036, QString());
  // Text that was cleared shows the MD5 of zero bytes, while a dialog just opened shows an empty
  // box.
  EXPECT_EQ(Text(1037), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST_F(Md5DialogTest, EnterActsOnlyInTheFileBoxAndOnTheOkButton) {
  const fs::path path = dir.WriteFile("abc.txt", "abc");
  SetText(1057, PathText(path));
  SetText(1036, QStringLiteral("abc"));
  // The path is already in 1057, so an Enter that wrongly started the hashing would fill 1035, and
  // one that reached the default OK button would close the dialog.
  for (const int box : {1036, 1058, 1037, 1002}) {
    PressEnterIn(box);
    EXPECT_TRUE(dialog->isVisible()) << box;
    EXPECT_TRUE(Text(1035).isEmpty()) << box;
  }
  EXPECT_TRUE(prompter.messages.empty());

  PressEnterIn(1057);
  EXPECT_EQ(Text(1035), kAbcDigest);
  EXPECT_TRUE(dialog->isVisible());

  PressEnterIn(1);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(Md5DialogTest, OkClickedClosesAndCancelCloses) {
  QTest::mouseClick(&Get<QPushButton>(1), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  Open();
  Click(2);
  EXPECT_FALSE(dialog->isVisible());
  // Rejected is also the result a QDialog holds before it is closed, so it is the visibility check
  // above that proves the click worked.
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(Md5DialogTest, OpenHandsTheMd5FileToTheDesktop) {
  std::vector<QUrl> opened;
  bool opens = true;
  // Stands in for the desktop and answers with the current value of `opens`, so one opener serves
  // both the success and the failure. The MD5 file is not created: its path goes to the opener
  // unchecked, space included.
  dialog->SetFileOpener([&](const QUrl& url) {
    opened.push_back(url);
    return opens;
  });
  const fs::path md5File = dir.Path() / "a b.md5";
  SetText(1058, PathText(md5File));
  Click(1008);
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl::fromLocalFile(PathText(md5File))}));
  EXPECT_TRUE(prompter.messages.empty());
  opens = false;
  Click(1008);
  EXPECT_EQ(prompter.messages, (Messages{"无法打开MD5文件：\r\n\r\n" + md5File.string()}));
}

class ToolsDialogTest : public ::testing::Test {
 protected:
  quillon::testing::RecordingConsole console;
  quillon::testing::ScriptedPrompter prompter;
  CodePage codePage{"GBK"};
  quillon::testing::TickingSecondsClock seconds{0, 0};
  // Declared last because members are built in order and the dialog is given the ones above; it is
  // also destroyed first.
  CDlgTools tools{console, Md5ToolSeams{prompter, codePage, seconds}};
};

TEST_F(ToolsDialogTest, RfAddrGenPrintsTheAddressListToTheConsole) {
  EXPECT_EQ(tools.windowTitle(), QStringLiteral("工具"));
  qobject_cast<QPushButton*>(tools.Control(1001))->click();
  const std::vector<std::uint32_t> addresses = RfAddressList();
  ASSERT_EQ(addresses.size(), 1000U);
  std::string expected;
  // Lower-case hex without prefix or padding, so 255 would print as "ff". The list comes from
  // RfAddressList itself, which makes this a check of the printing and the order, not of the
  // addresses.
  for (const std::uint32_t address : addresses) expected += QString::number(address, 16).toStdString() + "\n";
  EXPECT_EQ(console.text, expected);
}

TEST_F(ToolsDialogTest, Md5OpensAFreshMd5ToolModally) {
  tools.show();
  std::vector<QString> opened;
  const auto closeTool = [&] {
    auto* tool = qobject_cast<CDlgMD5*>(QApplication::activeModalWidget());
    opened.push_back(tool == nullptr ? QString() : tool->ControlAs<QComboBox>(1002)->currentText());
    if (tool != nullptr) {
      tool->ControlAs<QLineEdit>(1036)->setText(QStringLiteral("typed"));
      tool->reject();
    }
  };
  for (int i = 0; i < 2; ++i) {
    // Queued before the click, which does not return until the modal tool closes; the timer fires
    // inside the tool's own event loop.
    QTimer::singleShot(0, &tools, closeTool);
    qobject_cast<QPushButton*>(tools.Control(1000))->click();
  }
  // Each press made a new tool: it opened with its start state, not the text typed into the one before.
  EXPECT_EQ(opened, (std::vector<QString>{"ANSI", "ANSI"}));
  // Rejecting the MD5 tool leaves the Tools dialog open.
  EXPECT_TRUE(tools.isVisible());
  for (const int id : {1000, 1001, 1, 2}) EXPECT_NE(tools.Control(id), nullptr) << id;
  ExpectTidyLayout(tools);
  qobject_cast<QPushButton*>(tools.Control(1))->click();
  EXPECT_EQ(tools.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace quillon::ui::testing
