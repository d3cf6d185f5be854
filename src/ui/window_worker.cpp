#include "ui/window_worker.h"

#include <QEventLoop>
#include <QMetaObject>
#include <thread>

namespace quillon::ui {

WindowWorker::WindowWorker(QObject& window) {
  // The wake comes from the worker thread; the queued call runs the hand-over's queue on the window's thread.
  QObject* receiver = &window;
  calls_ = std::make_unique<ThreadHandOver>(std::this_thread::get_id(), [this, receiver] {
    QMetaObject::invokeMethod(
        receiver, [this] { calls_->RunPending(); }, Qt::QueuedConnection);
  });
}

WindowWorker::~WindowWorker() = default;

bool WindowWorker::Run(const std::function<bool()>& operation) {
  if (running_) return false;
  running_ = true;
  bool result = false;
  bool ended = false;
  QEventLoop loop;
  std::thread worker([this, &operation, &result, &ended, &loop] {
    result = operation();
    // The last call of the operation: everything it posted before runs first.
    calls_->Post([&ended, &loop] {
      ended = true;
      loop.quit();
    });
  });
  // A message box the operation asks for opens an event loop of its own inside this one; the end can only be
  // reported once the operation has gone on past it, so this loop is the one it stops.
  if (!ended) loop.exec();
  worker.join();
  running_ = false;
  return result;
}

}  // namespace quillon::ui
