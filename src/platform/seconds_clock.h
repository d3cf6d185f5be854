#pragma once

#include <cstdint>

// Whole seconds for the elapsed-time part of status texts ("%d%%, %ds"). Each reading is truncated to whole
// seconds and elapsed time is the difference of two readings, so a run of 0.3 s across a second boundary shows 1s.
namespace quillon {

class SecondsClock {
 public:
  virtual ~SecondsClock() = default;
  virtual std::int64_t NowSeconds() = 0;
};

// A monotonic clock: setting the wall clock during a run does not make the elapsed time jump.
class SteadySecondsClock final : public SecondsClock {
 public:
  std::int64_t NowSeconds() override;
};

}  // namespace quillon
