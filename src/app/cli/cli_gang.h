#pragma once

#include "app/cli/cli_command.h"
#include "app/cli/cli_environment.h"

// `quillon-cli gang auto IMAGE [--boxes ID,...|--all] [--rollnum --cp DIR] [--chip MODEL] [--force]`: one gang
// cycle, one chip per box, every box on its own thread running the automatic sequence. Standard output: every
// box's log lines, each beginning with "[box] ", then the table (box, chip id, code, verdict, time). Exit status 0
// only when every chip passed.
namespace quillon::cli {

int RunGangCommand(CliEnvironment& env, const CommandArgs& args);

}  // namespace quillon::cli
