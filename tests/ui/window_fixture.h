#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_transport.h"
#include "emulator/emulator_transport.h"
#include "image/image_buffer.h"
#include "platform/settings_store.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/quillon_dlg.h"

// A shown, active main window over its own buffer, in-memory settings, fixed clock, a scripted prompter, scripted
// file dialogs and the emulated programmer in a fresh folder. The CP directory setting points at an empty folder of
// its own (cp), so nothing is read from the working directory.
namespace quillon::ui::testing {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.SetString(kSettingCpConfigFilePath, cp.Path().string());
    std::string error;
    transport = MakeEmulatorTransport(programmerDir.Path(), error);
    ASSERT_NE(transport, nullptr) << error;
    OpenWindow();
  }
  void TearDown() override {
    duringOperation_.reset();
    modalWatch_.reset();
    window.reset();
  }

  void OpenWindow(std::optional<std::filesystem::path> emulateDir = std::nullopt) {
    window.reset();
    const ImageFileChooser chooser = [this](ImageFileDialog kind) -> std::optional<std::filesystem::path> {
      fileDialogs.push_back(kind);
      if (fileAnswers.empty()) return std::nullopt;
      std::optional<std::filesystem::path> answer = fileAnswers.front();
      fileAnswers.pop_front();
      return answer;
    };
    window = std::make_unique<CQuillonDlg>(
        MainWindowSeams{image, settings, clock, sleeper, *transport, ownMessageBoxes ? nullptr : &prompter,
                        std::move(emulateDir), scriptedFileDialogs ? chooser : ImageFileChooser{}, boxes, language});
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // The window's operations run on a thread of their own and the window's event loop goes on meanwhile. A test
  // acts during an operation through these two, never through sleeps:
  // Runs `action` on the window's thread: at once there; from the operation's thread (a transport's hook, say)
  // waiting until the window's event loop has run it.
  static void OnWindowThread(const std::function<void()>& action) {
    if (QThread::currentThread() == qApp->thread()) {
      action();
    } else {
      QMetaObject::invokeMethod(qApp, action, Qt::BlockingQueuedConnection);
    }
  }
  // Runs `action` once on the window's thread as soon as the window's event loop turns while one of its
  // operations runs (start the operation after this; a box with a report delay keeps it running long enough).
  void WhileOperationRuns(std::function<void()> action) {
    duringOperation_ = std::make_unique<QTimer>();
    duringOperation_->setInterval(1);
    QObject::connect(duringOperation_.get(), &QTimer::timeout, [this, action = std::move(action)] {
      if (!window->OperationRunning()) return;
      duringOperation_->stop();
      action();
    });
    duringOperation_->start();
  }

  // Runs `answer` once on the window's thread with the first modal window that shows from now on (a message box or
  // file dialog an operation asked for: it shows once the operation has come to it). Call before starting it.
  void WhenModalShows(std::function<void(QWidget&)> answer) {
    modalWatch_ = std::make_unique<QTimer>();
    modalWatch_->setInterval(1);
    QObject::connect(modalWatch_.get(), &QTimer::timeout, [this, answer = std::move(answer)] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      modalWatch_->stop();
      answer(*modal);
    });
    modalWatch_->start();
  }

  template <class T>
  T& Get(int controlId) {
    T* control = window->ControlAs<T>(controlId);
    if (control == nullptr) ADD_FAILURE() << "no control " << controlId;
    return *control;
  }

  quillon::testing::TempDir programmerDir;  // the emulated programmer's folder
  quillon::testing::TempDir cp;             // the CP directory
  ImageBuffer image;
  MemorySettingsStore settings;
  quillon::testing::FixedClock clock;
  quillon::testing::RecordingSleeper sleeper;
  quillon::testing::ScriptedPrompter prompter;
  std::unique_ptr<HidTransport> transport;
  BoxSwitch* boxes = nullptr;             // set when `transport` is a switch among several boxes
  Language language = Language::Chinese;  // the log's; the captions follow the translator a test installs
  // The file dialogs' answers, front first (nothing: cancelled), and the dialogs shown.
  std::deque<std::optional<std::filesystem::path>> fileAnswers;
  std::vector<ImageFileDialog> fileDialogs;
  bool scriptedFileDialogs = true;  // false: the window's own Qt file dialogs
  bool ownMessageBoxes = false;     // true: the window's own Qt message boxes instead of `prompter`
  std::unique_ptr<CQuillonDlg> window;

 private:
  std::unique_ptr<QTimer> duringOperation_;
  std::unique_ptr<QTimer> modalWatch_;
};

}  // namespace quillon::ui::testing
