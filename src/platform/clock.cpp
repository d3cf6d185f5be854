/*
 * Reads wall time for timestamps and a separate steady clock for durations, so setting the system
 * time does not distort a measured span.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace quillon {

std::uint64_t Clock::MonotonicMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

#ifndef _WIN32

LocalDateTime SystemClock::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

#endif  // !_WIN32

}  // namespace quillon
