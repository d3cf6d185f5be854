#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"

// Deterministic stand-ins for the seams, for tests.
namespace quillon::testing {

class FixedClock final : public Clock {
 public:
  LocalDateTime now{2016, 3, 2, 9, 5, 3};
  LocalDateTime Now() override { return now; }
};

class RecordingConsole final : public Console {
 public:
  std::string text;
  void Print(std::string_view line) override { text.append(line); }
};

class RecordingSleeper final : public Sleeper {
 public:
  std::vector<unsigned> pauses;
  void SleepMs(unsigned milliseconds) override { pauses.push_back(milliseconds); }
};

class RecordingProgress final : public ProgressSink {
 public:
  std::vector<int> positions;
  int repaints = 0;
  void SetPosition(int percent) override { positions.push_back(percent); }
  void Repaint() override { ++repaints; }
  int Last() const { return positions.empty() ? -1 : positions.back(); }
};

// Records every text shown and answers questions from a script (default answer when the script runs out).
// `onMessage` lets a test look at the world at the moment a message box appears.
class ScriptedPrompter final : public Prompter {
 public:
  std::vector<std::string> messages;  // every text shown, questions included, in order
  std::vector<std::string> warnings;  // the questions asked as warnings (Cancel the default)
  std::vector<bool> answers;          // consumed front to back by the questions
  bool defaultAnswer = false;
  std::function<void(std::string_view)> onMessage;

  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    if (onMessage) onMessage(text);
  }
  bool AskYesNo(std::string_view text) override { return Answer(text); }
  bool AskOkCancel(std::string_view text) override { return Answer(text); }
  bool AskOkCancelWarning(std::string_view text) override {
    warnings.emplace_back(text);
    return Answer(text);
  }

 private:
  bool Answer(std::string_view text) {
    messages.emplace_back(text);
    if (next_ < answers.size()) return answers[next_++];
    return defaultAnswer;
  }
  std::size_t next_ = 0;
};

}  // namespace quillon::testing
