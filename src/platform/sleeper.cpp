/*
 * Blocks the calling thread for at least the given number of milliseconds.
 */
#include "platform/sleeper.h"

#include <chrono>
#include <thread>

namespace quillon {

void SystemSleeper::SleepMs(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace quillon
