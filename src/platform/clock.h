#pragma once

#include <cstdint>

// Local time through a seam, so that timestamps in tests are fixed.
namespace quillon {

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  // Milliseconds from an arbitrary start that never goes back, for durations. Fakes that fix Now() may keep this.
  virtual std::uint64_t MonotonicMs();
};

class SystemClock final : public Clock {
 public:
  LocalDateTime Now() override;
};

}  // namespace quillon
