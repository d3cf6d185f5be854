#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "image/image_buffer.h"
#include "platform/settings_store.h"
#include "support/fakes.h"
#include "ui/quillon_dlg.h"

// A shown, active main window over its own buffer, in-memory settings, fixed clock and a scripted prompter.
namespace quillon::ui::testing {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenWindow(); }
  void TearDown() override { window.reset(); }

  void OpenWindow(std::optional<std::filesystem::path> emulateDir = std::nullopt) {
    window.reset();
    window = std::make_unique<CQuillonDlg>(
        MainWindowServices{image, settings, clock, sleeper, &prompter, std::move(emulateDir)});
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

  ImageBuffer image;
  MemorySettingsStore settings;
  quillon::testing::FixedClock clock;
  quillon::testing::RecordingSleeper sleeper;
  quillon::testing::ScriptedPrompter prompter;
  std::unique_ptr<CQuillonDlg> window;
};

}  // namespace quillon::ui::testing
