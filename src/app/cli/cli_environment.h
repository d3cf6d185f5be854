#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/operation_log.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"
#include "platform/text_catalog.h"

// What every command of the command line works with: the seams of the core, set up from the global options.
//  - the operation log is printed to standard output when the command ends, exactly as the window's pane shows it;
//  - message-box texts go to standard error, questions are answered from --yes;
//  - console trace lines go to standard error with --trace, nowhere otherwise.
namespace quillon::cli {

// Exit codes: the operation succeeded, failed, or the command line was wrong.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Prints message-box texts to standard error and answers questions from a fixed answer.
class StderrPrompter final : public Prompter {
 public:
  explicit StderrPrompter(bool answerYes) : answerYes_(answerYes) {}
  void ShowMessage(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;
  bool AskOkCancel(std::string_view text) override;

 private:
  bool answerYes_;
};

struct GlobalOptions {
  // --emulate DIR, once per box: the emulated programmers whose states live in these folders
  std::vector<std::string> emulateDirs;
  std::optional<std::string> box;  // --box ID: the programmer a device command works with (serial number or path)
  bool trace = false;              // --trace: console lines to standard error
  bool yes = false;                // --yes: answer questions with Yes/OK
  // --lang zh|en (checked when read); nothing: QUILLON_LANG, then the setting "Language", then Chinese
  std::optional<std::string> language;
};

class CliEnvironment {
 public:
  // `language`: of the operation log and the messages (the files written are never translated).
  explicit CliEnvironment(const GlobalOptions& options, Language language = Language::Chinese);
  ~CliEnvironment();
  CliEnvironment(const CliEnvironment&) = delete;
  CliEnvironment& operator=(const CliEnvironment&) = delete;

  const GlobalOptions& Options() const { return options_; }
  Clock& clock() { return clock_; }
  Sleeper& sleeper() { return sleeper_; }
  Console& console() { return *console_; }
  Prompter& prompter() { return prompter_; }
  OperationLog& log() { return log_; }
  const TextCatalog& texts() const { return log_.Texts(); }

  // Writes the operation log to standard output (done once, when the command ends).
  void FlushLog();

 private:
  GlobalOptions options_;
  SystemClock clock_;
  SystemSleeper sleeper_;
  std::unique_ptr<Console> console_;
  StderrPrompter prompter_;
  OperationLog log_;
  bool flushed_ = false;
};

// Writes an operation log's text to standard output.
void WriteLog(const OperationLog& log);

// Prints a usage error to standard error and returns kExitUsage.
int UsageError(const std::string& text);

}  // namespace quillon::cli
