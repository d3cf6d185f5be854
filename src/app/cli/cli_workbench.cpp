#include "app/cli/cli_workbench.h"

#include "platform/paths.h"

namespace quillon::cli {

CliWorkbench::CliWorkbench(CliEnvironment& env, HidTransport& transport, const CodePage& codePage)
    : bench_(WorkbenchSeams{transport, env.console(), env.prompter(), progress_, env.sleeper(), image_, grid_, range,
                            fields, rollnumView, searchFill, env.clock(), settings_, codePage, env.texts()}) {}

CliWorkbench::CliWorkbench(CliEnvironment& env, const CodePage& codePage) : CliWorkbench(env, noBox_, codePage) {}

void CliWorkbench::FlushLog() {
  if (flushed_) return;
  flushed_ = true;
  WriteLog(bench_.Log());
}

FileChooser FileNamedOnCommandLine(const std::string& argument) {
  return [argument]() -> std::optional<std::filesystem::path> { return AbsoluteOrAsGiven(PathFromUtf8(argument)); };
}

}  // namespace quillon::cli
