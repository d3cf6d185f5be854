// The window stays alive while its operations run: each runs on a thread of its own, and the window's thread goes on
// turning its event loop (timers fire, the log pane fills as lines arrive, the grid and the log can be scrolled),
// while a box that takes its time to answer works. Message boxes an operation asks for show on the window's thread;
// editing the buffer meanwhile is not possible.
#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "ui/hex_grid_model.h"
#include "ui/log_pane.h"
#include "ui/main_window_layout.h"
#include "ui/tarn_list_ctrl.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

class WindowThreadTest : public WindowTest {
 protected:
  void SetUp() override {
    // Every answer of the box takes 3 ms: a 1 KiB burn lasts long enough for the window to turn many times.
    programmerDir.WriteFile("emulator.ini", "report_delay_us = 3000\n");
    WindowTest::SetUp();
  }

  // An image of `size` bytes in the buffer and the length box.
  void HoldImage(std::uint32_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
    image.Write(0, bytes.data(), size);
    Get<QComboBox>(id::kLength).setEditText(QString::number(size));
  }

  // What the window's thread saw while the operation ran.
  struct Seen {
    bool linesArrived = false;   // a pass saw some of the operation's log lines in the pane, more came after it
    bool onWindowThread = true;  // every pass was on the window's thread
  };
  // Clicks `buttonId` and watches the window's thread until the click has returned (the operation's end).
  Seen ClickAndWatch(int buttonId) {
    Seen seen;
    const std::size_t paneBefore = window->Pane().MirroredText().size();
    std::vector<std::size_t> paneSeen;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!window->OperationRunning()) return;
      paneSeen.push_back(window->Pane().MirroredText().size());
      seen.onWindowThread = seen.onWindowThread && QThread::currentThread() == window->thread();
    });
    watch.start();
    Get<QAbstractButton>(buttonId).click();
    const std::size_t paneAfter = window->Pane().MirroredText().size();
    for (const std::size_t size : paneSeen)
      seen.linesArrived = seen.linesArrived || (size > paneBefore && size < paneAfter);
    return seen;
  }

  quillon::testing::TempDir files;
};

struct OperationCase {
  const char* name;
  int buttonId;
  std::string logged;  // what the log says once the operation is done
};

TEST_F(WindowThreadTest, TheWindowsThreadTurnsWhileEachOperationRuns) {
  HoldImage(1024);
  const std::vector<OperationCase> cases = {
      {"burn", id::kBurn, "实际写入字节数：1024，成功！"},
      {"verify", id::kVerify, "校验成功！"},
      {"read", id::kRead, "实际读取字节数"},
      {"automatic sequence", id::kAuto, ""},
  };
  for (const OperationCase& operation : cases) {
    SCOPED_TRACE(operation.name);
    const Seen seen = ClickAndWatch(operation.buttonId);
    EXPECT_TRUE(seen.linesArrived);
    EXPECT_TRUE(seen.onWindowThread);
    EXPECT_FALSE(window->OperationRunning());
    EXPECT_NE(window->log().Text().find(operation.logged), std::string::npos) << window->log().Text();
  }
}

// A large image: loading and saving it takes a while even without a box.
TEST_F(WindowThreadTest, TheWindowsThreadTurnsWhileAFileLoadsAndSaves) {
  const std::string big(8U << 20U, '\x5A');
  fileAnswers = {files.WriteFile("big.bin", big), files.Path() / "copy.bin"};
  const Seen load = ClickAndWatch(id::kOpenFile);
  EXPECT_TRUE(load.linesArrived);
  EXPECT_EQ(image.UsedSize(), big.size());
  const Seen save = ClickAndWatch(id::kSaveFile);
  EXPECT_TRUE(save.linesArrived);
  EXPECT_EQ(std::filesystem::file_size(files.Path() / "copy.bin"), big.size());
}

// A load is no chip operation: the bar that followed it does not stay full, as if a chip had been burnt.
TEST_F(WindowThreadTest, TheProgressBarIsEmptyAfterALoad) {
  auto& bar = Get<QProgressBar>(id::kProgress);
  fileAnswers = {files.WriteFile("image.bin", std::string(4096, '\x11'))};
  Get<QPushButton>(id::kOpenFile).click();
  ASSERT_EQ(image.UsedSize(), 4096U);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_TRUE(window->OpenImageFileAt(files.Path() / "image.bin"));
  EXPECT_EQ(bar.value(), 0);
  // A chip operation still fills it.
  Get<QPushButton>(id::kBurn).click();
  EXPECT_EQ(bar.value(), 100) << window->log().Text();
}

// The box an operation asks for is the window's own message box, on the window's thread, and the operation waits
// for the operator's answer.
TEST_F(WindowThreadTest, AMessageBoxOfAnOperationShowsOnTheWindowsThreadAndTheOperationWaitsForIt) {
  ownMessageBoxes = true;
  OpenWindow();
  QString shownText;
  bool onWindowThread = false;
  bool runningWhileShown = false;
  WhenModalShows([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    onWindowThread = box->thread() == window->thread() && QThread::currentThread() == window->thread();
    runningWhileShown = window->OperationRunning();
    box->buttons().at(0)->click();
  });
  // Nothing to burn: the burn says so in a box.
  Get<QComboBox>(id::kLength).setEditText(QStringLiteral("0"));
  EXPECT_FALSE(window->Burn());
  EXPECT_FALSE(shownText.isEmpty());
  EXPECT_TRUE(onWindowThread);
  EXPECT_TRUE(runningWhileShown);
  EXPECT_FALSE(window->OperationRunning());
}

// While a burn runs, the operator may scroll the log and the grid, but a click on a cell opens no editor.
TEST_F(WindowThreadTest, DuringAnOperationTheViewsScrollButTheBufferCannotBeEdited) {
  HoldImage(1024);
  for (int i = 0; i < 200; ++i) window->log().Append(0, "line\r\n");
  QScrollBar& paneBar = *window->Pane().verticalScrollBar();
  QScrollBar& gridBar = *window->grid().verticalScrollBar();
  paneBar.setValue(paneBar.maximum());
  gridBar.setValue(0);
  bool acted = false;
  int paneBefore = 0;
  bool editorOpened = true;
  bool frozen = false;
  WhileOperationRuns([&] {
    acted = true;
    frozen = window->grid().Model().Frozen();
    paneBefore = paneBar.value();
    const auto wheel = [](QWidget& target) {
      const QPointF at(target.width() / 2.0, target.height() / 2.0);
      QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, -120 * 3), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(&target, &event);
    };
    wheel(*window->Pane().viewport());
    wheel(*window->grid().viewport());
    // A click on a byte cell would open the editor over it.
    const QRect cell = window->grid().visualRect(window->grid().Model().index(0, 1));
    QTest::mouseClick(window->grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    editorOpened = window->grid().Editing();
  });
  Get<QPushButton>(id::kBurn).click();
  ASSERT_TRUE(acted);
  EXPECT_TRUE(frozen);
  EXPECT_GT(gridBar.value(), 0);
  EXPECT_NE(paneBar.value(), paneBefore);
  EXPECT_FALSE(editorOpened);
  EXPECT_FALSE(window->grid().Model().Frozen());
  EXPECT_NE(window->log().Text().find("实际写入字节数：1024，成功！"), std::string::npos) << window->log().Text();
}

// A close asked for while a burn runs waits for the chip; the window closes after it.
TEST_F(WindowThreadTest, CloseDuringABurnWaitsForTheChip) {
  HoldImage(1024);
  bool visibleAfterClose = false;
  bool runningAfterClose = false;
  WhileOperationRuns([&] {
    window->close();
    visibleAfterClose = window->isVisible();
    runningAfterClose = window->OperationRunning();
  });
  Get<QPushButton>(id::kBurn).click();
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_TRUE(runningAfterClose);
  EXPECT_NE(window->log().Text().find("实际写入字节数：1024，成功！"), std::string::npos) << window->log().Text();
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace quillon::ui::testing
