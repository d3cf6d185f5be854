#pragma once

// The progress bar of the running operation (range 0 to 100).
namespace quillon {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetPosition(int percent) = 0;
  // Repaint the bar at once, for callers that must show it while they keep working.
  virtual void Repaint() {}
};

// For callers that show no progress.
class NullProgress final : public ProgressSink {
 public:
  void SetPosition(int) override {}
};

}  // namespace quillon
