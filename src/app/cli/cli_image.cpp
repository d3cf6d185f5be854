/*
 * Runs the convert, find and overview commands on a workbench built without a programmer
 * transport. Each checks its argument count, loads the image through Open, which must succeed
 * before the buffer is used, and turns the outcome into an exit code.
 */
#include "app/cli/cli_image.h"

#include <filesystem>
#include <optional>

#include "app/cli/cli_workbench.h"
#include "image/buffer_commands.h"
#include "image/image_file_commands.h"

namespace quillon::cli {

namespace {

bool Open(Workbench& bench, const std::string& file) {
  return bench.OpenImage(FileNamedOnCommandLine(file), RollnumOnLoad::Keep) == FileCommandResult::Done;
}

}  // namespace

int RunConvert(CliEnvironment& env, const CommandArgs& args) {
  if (args.size() != 2) return UsageError("usage: convert IN OUT");
  CliWorkbench cli(env, CodePage());
  if (!Open(cli.Bench(), args[0])) return kExitFailed;
  return cli.Bench().SaveImage(FileNamedOnCommandLine(args[1])) == FileCommandResult::Done ? kExitOk : kExitFailed;
}

int RunFind(CliEnvironment& env, const CommandArgs& args) {
  if (args.size() != 2) return UsageError("usage: find FILE PATTERN");
  CliWorkbench cli(env, CodePage());
  if (!Open(cli.Bench(), args[0])) return kExitFailed;
  cli.searchFill.TypeFindText(args[1]);
  // Starts as Found so that the search runs at least once, then goes on from match to match.
  // Running out of matches is the normal end, so a pattern that never occurs also exits with 0.
  FindOutcome outcome = FindOutcome::Found;
  while (outcome == FindOutcome::Found) outcome = cli.Bench().FindNext();
  return outcome == FindOutcome::NotFound ? kExitOk : kExitFailed;
}

int RunOverview(CliEnvironment& env, const CommandArgs& args) {
  if (args.size() != 1) return UsageError("usage: overview FILE");
  CliWorkbench cli(env, CodePage());
  if (!Open(cli.Bench(), args[0])) return kExitFailed;
  cli.Bench().DataOverview();
  return kExitOk;
}

}  // namespace quillon::cli
