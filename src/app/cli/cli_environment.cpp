/*
 * Gives commands their output channels: log text goes to standard output, while messages, the
 * answers given and usage errors go to standard error, so a redirected log stays free of them.
 * Questions never wait for input, since the answer is fixed at construction.
 */
#include "app/cli/cli_environment.h"
#include "platform/text_catalog.h"

#include <cstdio>

namespace quillon::cli {

namespace {
void PrintLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
}  // namespace

void StderrPrompter::ShowMessage(std::string_view text) { PrintLine(text); }

bool StderrPrompter::AskYesNo(std::string_view text) {
  PrintLine(text);
  PrintLine(answerYes_ ? "-> Yes" : "-> No");
  return answerYes_;
}

bool StderrPrompter::AskOkCancel(std::string_view text) {
  PrintLine(text);
  PrintLine(answerYes_ ? "-> OK" : "-> Cancel");
  return answerYes_;
}

CliEnvironment::CliEnvironment(const GlobalOptions& options, Language language)
    : options_(options),
      console_(options.trace ? std::unique_ptr<Console>(std::make_unique<StreamConsole>(stderr))
                             : std::unique_ptr<Console>(std::make_unique<NullConsole>())),
      prompter_(options.yes),
      log_(clock_, TextCatalog(language)) {}

CliEnvironment::~CliEnvironment() { FlushLog(); }

void CliEnvironment::FlushLog() {
  if (flushed_) return;
  // The destructor calls this as well, so the flag keeps an explicit flush from printing the log
  // twice. Text logged after the first call is not written by later ones.
  flushed_ = true;
  WriteLog(log_);
}

void WriteLog(const OperationLog& log) {
  const std::string& text = log.Text();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int UsageError(const std::string& text) {
  std::fprintf(stderr, "quillon-cli: %s\n", text.c_str());
  return kExitUsage;
}

}  // namespace quillon::cli
