#pragma once

// Waiting through a seam (the 20 ms verify pause, the 200 ms pause of the automatic sequence),
// so that tests run instantly and can count the pauses.
namespace quillon {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void SleepMs(unsigned milliseconds) = 0;
};

class SystemSleeper final : public Sleeper {
 public:
  void SleepMs(unsigned milliseconds) override;
};

}  // namespace quillon
