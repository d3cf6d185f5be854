/*
 * Cuts the steady clock's reading to whole seconds: 2.9 s gives 2.
 */
#include "platform/seconds_clock.h"

#include <chrono>

namespace quillon {

std::int64_t SteadySecondsClock::NowSeconds() {
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
}

}  // namespace quillon
