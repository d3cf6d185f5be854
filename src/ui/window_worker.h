#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "operations/handed_over_views.h"
#include "platform/thread_hand_over.h"

// The main window's operations run on a thread of their own, so that the window goes on painting, moving and
// scrolling its log while a chip is burnt, a file is loaded or the code database takes its time to answer (a
// window that stops answering its system is marked "not responding", and operators kill it mid-burn). The
// operation's reports reach the controls through the window's event loop (ThreadHandOver over queued calls); the
// window thread waits for the operation in an event loop of its own, so that whoever started it (a button, a
// scripted press, a test) gets its outcome when it returns, as before.
namespace quillon::ui {

class WindowWorker final {
 public:
  // On the window's thread; `window` receives the hand-over's calls and outlives this.
  explicit WindowWorker(QObject& window);
  WindowWorker(const WindowWorker&) = delete;
  WindowWorker& operator=(const WindowWorker&) = delete;
  ~WindowWorker();

  ThreadHandOver& Calls() { return *calls_; }
  // True while an operation runs on the worker thread.
  bool Running() const { return running_; }
  // Runs `operation` on a thread of its own and processes the window's events until it has ended; its result.
  // False, and nothing run, while another operation runs (a press that reached the window meanwhile).
  [[nodiscard]] bool Run(const std::function<bool()>& operation);

 private:
  std::unique_ptr<ThreadHandOver> calls_;
  bool running_ = false;
};

}  // namespace quillon::ui
