/*
 * Post and Wait run a call directly on the owning thread, after emptying the queue, and otherwise
 * pass it to Enqueue. RunPending takes the calls out again and reports back to a blocked Wait
 * through its `done` flag.
 */
#include "platform/thread_hand_over.h"

namespace quillon {

ThreadHandOver::ThreadHandOver(std::thread::id owner, std::function<void()> wake)
    : owner_(owner), wake_(std::move(wake)) {}

void ThreadHandOver::Post(std::function<void()> call) {
  if (OnOwnerThread()) {
    // Calls the worker queued earlier come first.
    RunPending();
    call();
    return;
  }
  Enqueue(Pending{std::move(call), nullptr});
}

void ThreadHandOver::Wait(const std::function<void()>& call) {
  if (OnOwnerThread()) {
    RunPending();
    call();
    return;
  }
  bool done = false;
  Enqueue(Pending{call, &done});
  // `done` lives on this stack frame, so the wait must not end before the owner has set it.
  std::unique_lock lock(lock_);
  ran_.wait(lock, [&done] { return done; });
}

void ThreadHandOver::Enqueue(Pending pending) {
  bool wake = false;
  {
    const std::lock_guard lock(lock_);
    queue_.push_back(std::move(pending));
    wake = !woken_;
    woken_ = true;
  }
  if (wake) wake_();
}

void ThreadHandOver::RunPending() {
  for (;;) {
    Pending next;
    {
      const std::lock_guard lock(lock_);
      if (queue_.empty()) {
        woken_ = false;
        return;
      }
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run without the lock, so that the call itself may post or run the queue.
    next.call();
    if (next.done != nullptr) {
      const std::lock_guard lock(lock_);
      *next.done = true;
      ran_.notify_all();
    }
  }
}

}  // namespace quillon
