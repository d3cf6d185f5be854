#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <deque>
#include <filesystem>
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
  void TearDown() override { window.reset(); }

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
        MainWindowSeams{image, settings, clock, sleeper, *transport, &prompter, std::move(emulateDir),
                        scriptedFileDialogs ? chooser : ImageFileChooser{}, boxes, language});
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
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
  std::unique_ptr<CQuillonDlg> window;
};

}  // namespace quillon::ui::testing
