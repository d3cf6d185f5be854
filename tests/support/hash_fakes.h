#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/seconds_clock.h"
#include "platform/text_target.h"

// Stand-ins for the hashing seams: a caption that records every text, a clock that ticks on every reading.
namespace quillon::testing {

class RecordingTextTarget final : public TextTarget {
 public:
  std::vector<std::string> texts;  // every text set, in order
  int shows = 0;                   // how often the target was told to paint at once
  void SetText(std::string_view text) override { texts.emplace_back(text); }
  void ShowNow() override { ++shows; }
  std::string Last() const { return texts.empty() ? std::string() : texts.back(); }
};

// Starts at `now` and advances `step` seconds after every reading, so elapsed times are known in advance.
class TickingSecondsClock final : public SecondsClock {
 public:
  TickingSecondsClock(std::int64_t start, std::int64_t step) : now_(start), step_(step) {}
  std::int64_t NowSeconds() override {
    const std::int64_t reading = now_;
    now_ += step_;
    return reading;
  }

 private:
  std::int64_t now_;
  std::int64_t step_;
};

}  // namespace quillon::testing
