// One operation at a time in the window: clicks made while an operation runs (a double click on "烧写", a click on
// "读取" during a verify) are dropped, never carried out after it; the window shows it is busy; a close waits for
// the operation. The clicks are posted from inside the operation (on the window's thread, while the operation runs
// on its own), as the window system queues a real operator's.

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

#include "support/forwarding_transport.h"
#include "ui/main_window_layout.h"
#include "window_fixture.h"

namespace quillon::ui::testing {
namespace {

// The emulated box, with a hook run when the host writes its first report of an operation.
class HookedTransport final : public quillon::testing::ForwardingTransport {
 public:
  using ForwardingTransport::ForwardingTransport;
  std::function<void()> onFirstWrite;
  int writes = 0;

  int Write(const std::uint8_t* data, std::size_t length) override {
    if (writes++ == 0 && onFirstWrite) onFirstWrite();
    return ForwardingTransport::Write(data, length);
  }
};

class WindowOneOperationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto hooked = std::make_unique<HookedTransport>(std::move(transport));
    hook = hooked.get();
    transport = std::move(hooked);
    OpenWindow();
    fileAnswers = {files.WriteFile("image.bin", std::string("\x12\x34\x56\x78", 4))};
    Get<QPushButton>(id::kOpenFile).click();
    ASSERT_EQ(image.UsedSize(), 4U);
  }

  // Posts a click on `buttonId` (twice for a double click) the way the window system queues one.
  void PostClick(int buttonId, int times = 1) {
    QWidget& button = Get<QPushButton>(buttonId);
    const QPointF at(button.width() / 2.0, button.height() / 2.0);
    const QPointF global = button.mapToGlobal(at);
    for (int i = 0; i < times; ++i) {
      QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                           Qt::LeftButton, Qt::NoModifier));
      QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                           Qt::NoButton, Qt::NoModifier));
    }
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  quillon::testing::TempDir files;
  HookedTransport* hook = nullptr;
};

TEST_F(WindowOneOperationTest, PostedClickReachesAnIdleWindow) {
  // The way the clicks are made below does press a button when no operation runs.
  PostClick(id::kBurn);
  QCoreApplication::processEvents();
  EXPECT_EQ(Count(window->log().Text(), "实际写入字节数：4，成功！"), 1U) << window->log().Text();
}

TEST_F(WindowOneOperationTest, DoubleClickOnBurnBurnsOnce) {
  bool busyShown = false;
  hook->onFirstWrite = [&] {
    OnWindowThread([&] {
      busyShown = window->OperationRunning() && QApplication::overrideCursor() != nullptr &&
                  QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      PostClick(id::kBurn, 2);
    });
  };
  PostClick(id::kBurn);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(busyShown);
  EXPECT_FALSE(window->OperationRunning());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  const std::string& log = window->log().Text();
  EXPECT_EQ(Count(log, "需要写入字节数"), 1U) << log;
  EXPECT_EQ(Count(log, "芯片已有此映像"), 0U) << log;  // the second press never ran, not even to be refused
}

TEST_F(WindowOneOperationTest, ClickOnReadDuringAVerifyIsNotCarriedOutAfterIt) {
  Get<QPushButton>(id::kBurn).click();
  ASSERT_TRUE(window->Device().LastOk()) << window->log().Text();
  // The image now differs from the chip; a read carried out after the verify would silently replace it.
  const std::uint8_t edited = 0x99;
  image.Write(0, &edited, 1);
  hook->writes = 0;
  hook->onFirstWrite = [&] { OnWindowThread([&] { PostClick(id::kRead); }); };
  Get<QPushButton>(id::kVerify).click();
  QCoreApplication::processEvents();
  EXPECT_EQ(image.ByteAt(0), 0x99);
  EXPECT_EQ(window->log().Text().find("实际读取字节数"), std::string::npos) << window->log().Text();
}

TEST_F(WindowOneOperationTest, CloseDuringAnOperationWaitsForIt) {
  bool visibleAfterClose = false;
  hook->onFirstWrite = [&] {
    OnWindowThread([&] {
      window->close();
      visibleAfterClose = window->isVisible();
    });
  };
  Get<QPushButton>(id::kBurn).click();
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_NE(window->log().Text().find("实际写入字节数：4，成功！"), std::string::npos) << window->log().Text();
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace quillon::ui::testing
