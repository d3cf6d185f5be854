// What ends a program that std::terminate would abort: a message naming the failure and status 1, never 134.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/last_resort.h"

namespace quillon {
namespace {

// A named array with static storage, because a template argument cannot be a string literal.
constexpr char kProgram[] = "quillon-test";

struct EndCase {
  const char* name;
  void (*end)();
  const char* message;  // what standard error must contain
};

// An exception leaving a thread's function calls std::terminate, so join never returns here.
void ThrowInAThread() {
  std::thread([] { throw std::runtime_error("the folder vanished"); }).join();
}
void ThrowSomethingElse() {
  std::thread([] { throw 42; }).join();
}
void TerminateWithoutException() { std::terminate(); }

TEST(LastResortTest, AnEscapedFailureEndsWithItsMessageAndStatusOne) {
  // Re-runs the test binary for each death test instead of only forking, which suits cases that
  // start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const EndCase& c :
       {EndCase{"std exception in a thread", ThrowInAThread, "quillon-test: internal error: the folder vanished"},
        EndCase{"other exception", ThrowSomethingElse, "quillon-test: internal error: an exception of unknown type"},
        EndCase{"terminate", TerminateWithoutException,
                "quillon-test: internal error: std::terminate was called without an exception"}}) {
    SCOPED_TRACE(c.name);
    // The handler is installed in the child process only, so the test process keeps its own.
    EXPECT_EXIT(
        {
          InstallLastResortHandler<kProgram>();
          c.end();
        },
        ::testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
}  // namespace quillon
