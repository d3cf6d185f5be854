/*
 * Builds a command's Workbench over members of the same object and writes out its log through one
 * guarded function.
 */
#include "app/cli/cli_workbench.h"

#include <cstdio>

#include "app/cli/cli_cp_options.h"
#include "platform/paths.h"

namespace quillon::cli {

CliWorkbench::CliWorkbench(CliEnvironment& env, HidTransport& transport, const CodePage& codePage, LogStream logStream,
                           const StationConfiguration& station)
    : bench_(WorkbenchSeams{transport, env.console(), env.prompter(), progress_, env.sleeper(), image_, grid_, range,
                            fields, rollnumView, searchFill, env.clock(), settings_, codePage, env.texts(), station}),
      logStream_(logStream) {}

// Declaration order constructs noBox_ before bench_, so the Workbench is built over a finished
// transport.
CliWorkbench::CliWorkbench(CliEnvironment& env, const CodePage& codePage) : CliWorkbench(env, noBox_, codePage) {}

void CliWorkbench::FlushLog() {
  if (flushed_) return;
  // Set before writing, so the destructor adds no second copy. Lines logged after this call are
  // not written: flush when the command's work is over.
  flushed_ = true;
  if (logStream_ == LogStream::StandardOutput) {
    WriteLog(bench_.Log());
    return;
  }
  const std::string& text = bench_.Log().Text();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void CliWorkbench::UseCpDirectory(const std::optional<std::string>& cpDirectoryOption) {
  bench_.Rollnum().SetCpDirectory(CpDirectoryOf(cpDirectoryOption));
}

FileChooser FileNamedOnCommandLine(const std::string& argument) {
  // The argument is captured by copy, so the chooser may outlive the caller's string.
  return [argument]() -> std::optional<std::filesystem::path> { return AbsoluteOrAsGiven(PathFromUtf8(argument)); };
}

}  // namespace quillon::cli
