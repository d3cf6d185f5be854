// quillon-cli: the command-line front end. It runs the same operations as the window, for scripted production
// lines and for tests.

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli/cli_commands.h"
#include "app/cli/cli_environment.h"
#include "build_version.h"
#include "platform/durable_file.h"

namespace {

using quillon::cli::kExitOk;
using quillon::cli::kExitUsage;

void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "usage: quillon-cli [--emulate DIR] [--trace] [--yes] COMMAND [ARGS]\n"
               "       quillon-cli --version\n\n"
               "  --emulate DIR  talk to the emulated programmer whose state lives in DIR (see emulator.ini)\n"
               "  --trace        write the console trace (report dumps, time-outs) to standard error\n"
               "  --yes          answer questions with Yes/OK (otherwise No/Cancel)\n\ncommands:\n");
  for (const auto& command : quillon::cli::AllCommands()) std::fprintf(out, "  %s\n", command.usage);
}

}  // namespace

int main(int argc, char** argv) {
  // "ANSI" text follows the locale's character set, as the operator's machine is set up.
  std::setlocale(LC_ALL, "");
  // A write that reaches the file size limit must fail and be reported, not end the program half-way.
  quillon::IgnoreFileSizeLimitSignal();
  quillon::cli::GlobalOptions options;
  int index = 1;
  for (; index < argc; ++index) {
    const std::string word = argv[index];
    if (word == "--version") {
      std::printf("%s\n", quillon::kVersionText);
      return kExitOk;
    }
    if (word == "--help" || word == "-h") {
      PrintHelp(stdout);
      return kExitOk;
    }
    if (word == "--trace") {
      options.trace = true;
    } else if (word == "--yes") {
      options.yes = true;
    } else if (word == "--emulate") {
      if (index + 1 >= argc) return quillon::cli::UsageError("--emulate needs a folder");
      options.emulateDir = argv[++index];
    } else {
      break;
    }
  }
  if (index >= argc) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  const std::string name = argv[index];
  for (const auto& command : quillon::cli::AllCommands()) {
    if (name == command.name) {
      // Options after the command name are the command's own (each command reads the ones it knows).
      quillon::cli::CommandArgs args(argv + index + 1, argv + argc);
      quillon::cli::CliEnvironment env(options);
      return command.run(env, args);
    }
  }
  return quillon::cli::UsageError("unknown command: " + name);
}
