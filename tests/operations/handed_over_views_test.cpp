// A Workbench driven from a worker thread while another thread owns its views, as the window runs its operations:
// every call on a view is handed to the owning thread (ThreadHandOver), which reads the views between the calls it
// runs. Run under ThreadSanitizer (scripts/tsan-test.sh), a view touched from the worker is a reported race.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulator/emulator_transport.h"
#include "operations/handed_over_views.h"
#include "operations/workbench.h"
#include "platform/thread_hand_over.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// The owning thread's side: woken by the hand-over, it runs the queued calls until the worker has ended, and
// between them looks at whatever `look` reads.
class OwnerLoop {
 public:
  OwnerLoop()
      : calls_(std::this_thread::get_id(), [this] {
          const std::lock_guard lock(lock_);
          woken_ = true;
          wake_.notify_one();
        }) {}

  ThreadHandOver& Calls() { return calls_; }

  // Runs `work` on a worker thread while this thread serves the hand-over.
  void RunOnWorker(const std::function<void()>& work, const std::function<void()>& look = {}) {
    std::thread worker([this, &work] {
      work();
      const std::lock_guard lock(lock_);
      ended_ = true;
      wake_.notify_one();
    });
    for (;;) {
      bool ended = false;
      {
        std::unique_lock lock(lock_);
        wake_.wait(lock, [this] { return woken_ || ended_; });
        woken_ = false;
        ended = ended_;
      }
      calls_.RunPending();
      if (look) look();
      if (ended) break;
    }
    worker.join();
    ended_ = false;
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool ended_ = false;
  ThreadHandOver calls_;
};

TEST(ThreadHandOverTest, CallsRunOnTheOwnerInOrderAndAnswersReachTheWorker) {
  OwnerLoop owner;
  const std::thread::id ownerId = std::this_thread::get_id();
  std::vector<int> posted;  // the owner's: written by posted calls, read by asked ones
  std::vector<std::thread::id> ranOn;
  std::vector<std::size_t> seen;
  owner.RunOnWorker([&] {
    for (int i = 0; i < 500; ++i) {
      owner.Calls().Post([&posted, &ranOn, i] {
        posted.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
      if (i % 50 == 49) seen.push_back(owner.Calls().Ask([&posted] { return posted.size(); }));
    }
    owner.Calls().Ask([&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
  });

  ASSERT_EQ(posted.size(), 500U);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(posted[static_cast<std::size_t>(i)], i);
  // Each question saw every call posted before it, and none after.
  ASSERT_EQ(seen.size(), 10U);
  for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], (k + 1) * 50);
  for (const std::thread::id id : ranOn) EXPECT_EQ(id, ownerId);
  // On the owning thread a call runs at once.
  owner.Calls().Post([&posted] { posted.clear(); });
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(owner.Calls().Ask([] { return 7; }), 7);
}

// One box's views as the window holds them, reached through the hand-over.
struct OwnedViews {
  explicit OwnedViews(ThreadHandOver& calls)
      : handedOver(calls, plainRange, plainGrid, plainFields, plainRollnum, plainSearchFill, plainProgress,
                   plainPrompter, plainConsole) {}

  PlainRangeFields plainRange;
  NullGridView plainGrid;
  PlainOperationFields plainFields;
  PlainRollnumView plainRollnum;
  PlainSearchFillView plainSearchFill;
  testing::RecordingProgress plainProgress;
  testing::ScriptedPrompter plainPrompter;
  testing::RecordingConsole plainConsole;
  HandedOverViews handedOver;
};

TEST(HandedOverViewsTest, AnAutomaticSequenceOnAWorkerReportsThroughTheOwningThread) {
  testing::TempDir box;
  box.WriteFile("emulator.ini", "report_delay_us = 200\n");
  std::string error;
  const std::unique_ptr<HidTransport> transport = MakeEmulatorTransport(box.Path(), error);
  ASSERT_NE(transport, nullptr) << error;
  OwnerLoop owner;
  OwnedViews views(owner.Calls());
  testing::RecordingSleeper sleeper;
  testing::FixedClock clock;
  MemorySettingsStore settings;
  ImageBuffer image;
  std::vector<std::uint8_t> bytes(2048);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  image.Write(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  views.plainRange.lengthText = "2048";
  views.plainFields.SelectChipTypeEntry("KV5512");
  HandedOverViews& handed = views.handedOver;
  Workbench bench(WorkbenchSeams{*transport, handed.console, handed.prompter, handed.progress, sleeper, image,
                                 handed.grid, handed.range, handed.fields, handed.rollnum, handed.searchFill, clock,
                                 settings, CodePage()});
  // The log's listener is the window's pane: it too is handed over.
  std::string pane;
  bench.Log().SetListener([&owner, &pane](std::size_t, std::string_view text) {
    owner.Calls().Post([&pane, copy = std::string(text)] { pane += copy; });
  });
  const std::thread::id ownerId = std::this_thread::get_id();
  std::vector<std::thread::id> promptedOn;
  views.plainPrompter.onMessage = [&promptedOn](std::string_view) { promptedOn.push_back(std::this_thread::get_id()); };

  bool passed = false;
  std::size_t progressSeenWhileRunning = 0;
  owner.RunOnWorker(
      [&] { passed = bench.Device().SelectChipType() && bench.Device().AutoSequence(); },
      // The owner reads its views while the worker runs: a view written from the worker would race with this.
      [&] { progressSeenWhileRunning = std::max(progressSeenWhileRunning, views.plainProgress.positions.size()); });

  EXPECT_TRUE(passed) << pane;
  EXPECT_GT(progressSeenWhileRunning, 0U);
  EXPECT_EQ(views.plainProgress.Last(), 100);
  EXPECT_NE(pane.find("校验成功！"), std::string::npos) << pane;
  EXPECT_FALSE(views.plainConsole.text.empty());
  // A burn of nothing is refused with a message box, shown on the owning thread.
  views.plainRange.lengthText = "0";
  owner.RunOnWorker([&] { passed = bench.Device().Burn(); });
  EXPECT_FALSE(passed);
  ASSERT_FALSE(promptedOn.empty());
  for (const std::thread::id id : promptedOn) EXPECT_EQ(id, ownerId);
}

}  // namespace
}  // namespace quillon
