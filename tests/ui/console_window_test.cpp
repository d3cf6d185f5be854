// The console window during a burn on the emulated box: it holds back the lines that follow one another closely
// and shows them together, and what it shows in the end is the burn's trace word for word, as one line shown at a
// time would have it.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator_transport.h"
#include "image/grid_view.h"
#include "operations/workbench.h"
#include "platform/code_page.h"
#include "platform/progress.h"
#include "platform/settings_store.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/console_window.h"
#include "ui/log_pane.h"

namespace quillon::ui {
namespace {

// Every print goes to the console window and is recorded as printed.
class TeeConsole final : public Console {
 public:
  explicit TeeConsole(Console& window) : window_(window) {}
  void Print(std::string_view text) override {
    printed.append(text);
    ++prints;
    window_.Print(text);
  }
  std::string printed;
  int prints = 0;

 private:
  Console& window_;
};

TEST(ConsoleWindowTest, AfterABurnItShowsTheTraceWordForWord) {
  quillon::testing::TempDir box;
  box.WriteFile("emulator.ini", "model = KV5512\n");
  std::string error;
  std::unique_ptr<HidTransport> transport = MakeEmulatorTransport(box.Path(), error);
  ASSERT_NE(transport, nullptr) << error;

  auto* window = new ConsoleWindow;  // deletes itself when closed
  window->show();
  WindowConsole windowConsole;
  windowConsole.Attach(window);
  TeeConsole console(windowConsole);
  quillon::testing::ScriptedPrompter prompter;
  quillon::testing::RecordingSleeper sleeper;
  quillon::testing::FixedClock clock;
  NullProgress progress;
  NullGridView grid;
  ImageBuffer image;
  std::vector<std::uint8_t> firmware(2048);
  for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 13 + 7);
  image.Write(0, firmware.data(), static_cast<std::uint32_t>(firmware.size()));
  PlainRangeFields range;
  range.lengthText = "2048";
  PlainOperationFields fields;
  fields.chipTypeEntry = "KV5512";
  PlainRollnumView rollnumView;
  PlainSearchFillView searchFill;
  MemorySettingsStore settings;
  Workbench bench(WorkbenchSeams{*transport, console, prompter, progress, sleeper, image, grid, range, fields,
                                 rollnumView, searchFill, clock, settings, CodePage("ASCII")});
  ASSERT_TRUE(bench.Device().Burn()) << bench.Log().Text();
  ASSERT_GT(console.prints, 100);

  // What is still held shows once the window's thread is free again, without anyone asking for it.
  const QString expected = PaneText(console.printed);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->toPlainText() == expected; }, 2000));
  EXPECT_EQ(window->toPlainText().toStdString(), expected.toStdString());
  window->close();
}

}  // namespace
}  // namespace quillon::ui
