#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

// Calls that a worker thread hands to the thread owning some objects (a window's controls), so that those objects
// are only ever touched from their own thread. A call made on the owning thread runs at once; one made elsewhere is
// queued, in order, and the owner runs the queue when woken (`wake` is called from the worker each time the queue
// turns non-empty; a window turns it into an event for its own event loop). Post does not wait for the call; Ask
// waits for it and hands back what it returned. Every call and every value passes through one mutex, so what the
// worker wrote before a call is seen by the call, and what the call wrote is seen by the worker after Ask returned.
//
// The owner must never wait for the worker while the worker may Ask something of it: it keeps running its queue
// (its event loop) until the worker has ended.
namespace quillon {

class ThreadHandOver {
 public:
  // `owner` is the thread whose objects the calls touch; `wake` may be called from any thread.
  ThreadHandOver(std::thread::id owner, std::function<void()> wake);
  ThreadHandOver(const ThreadHandOver&) = delete;
  ThreadHandOver& operator=(const ThreadHandOver&) = delete;

  bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }

  // Runs `call` on the owning thread without waiting for it.
  void Post(std::function<void()> call);
  // Runs `call` on the owning thread and returns what it returned, once it has.
  template <class Call>
  auto Ask(Call&& call) -> std::invoke_result_t<Call&> {
    using Result = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<Result>) {
      Wait([&call] { call(); });
    } else {
      std::optional<Result> result;
      Wait([&call, &result] { result.emplace(call()); });
      return std::move(*result);
    }
  }

  // On the owning thread: runs the calls queued so far, oldest first. A call that opens a nested event loop (a
  // message box) may see this run again from inside it; the queue is taken one call at a time, so order holds.
  void RunPending();

 private:
  struct Pending {
    std::function<void()> call;
    bool* done = nullptr;  // set under the lock once the call ran, for a waiting Ask
  };
  void Wait(const std::function<void()>& call);
  void Enqueue(Pending pending);

  const std::thread::id owner_;
  const std::function<void()> wake_;
  std::mutex lock_;
  std::condition_variable ran_;
  std::deque<Pending> queue_;
  bool woken_ = false;  // a wake is on its way and the queue has not been found empty since
};

}  // namespace quillon
