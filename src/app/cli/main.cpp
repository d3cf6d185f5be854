// quillon-cli: the command-line front end. It runs the same operations as the window, for scripted production
// lines and for tests.

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/cli/cli_arguments.h"
#include "app/cli/cli_commands.h"
#include "app/cli/cli_environment.h"
#include "build_version.h"
#include "platform/command_line.h"
#include "platform/durable_file.h"
#include "platform/environment.h"
#include "platform/language.h"
#include "platform/last_resort.h"
#include "platform/settings_store.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"

namespace {

using quillon::cli::CommandLine;
using quillon::cli::kExitFailed;
using quillon::cli::kExitOk;
using quillon::cli::kExitUsage;

void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "usage: quillon-cli [--emulate DIR]... [--box ID] [--trace] [--yes] [--lang zh|en] COMMAND [ARGS]\n"
               "       quillon-cli --version\n\n"
               "  --emulate DIR  talk to the emulated programmer whose state lives in DIR (see emulator.ini);\n"
               "                 given once per folder, several emulated boxes are connected\n"
               "  --box ID       the programmer a device command works with: its serial number or path (see\n"
               "                 `quillon-cli boxes`); needed when several are connected\n"
               "  --trace        write the console trace (report dumps, time-outs) to standard error\n"
               "  --yes          answer questions with Yes/OK (otherwise No/Cancel)\n"
               "  --lang zh|en   the language of the operation log and messages (default: QUILLON_LANG, then the\n"
               "                 setting Language, then zh); files written are never translated\n"
               "These and a command's own options (--cp DIR, --chip MODEL, --rollnum, ...) may stand before or after\n"
               "the command name.\n\ncommands:\n");
  for (const auto& command : quillon::cli::AllCommands()) std::fprintf(out, "  %s\n", command.usage.c_str());
  std::fprintf(out,
               "\nexit status: 0 success, 1 failure, 2 usage error\n\n"
               "production line, one chip per run (the CP directory /srv/cp holds the rolling codes):\n"
               "  quillon-cli detect                                  # the chip's model, set in the programmer\n"
               "  quillon-cli --cp /srv/cp auto firmware.hex --chip KV5512 --rollnum\n"
               "                                                      # self tests, burn with the next rolling code,\n"
               "                                                      # verify (the code is taken back if it fails)\n"
               "  quillon-cli journal check --cp /srv/cp              # the production journal matches the CP files\n"
               "  quillon-cli journal report --html day.html --cp /srv/cp --since 2026-12-15\n"
               "                                                      # the day's production statistics as a page\n");
}

// The command line read and its command run; the exit status.
int RunCommandLine(const std::vector<std::string>& arguments) {
  std::string error;
  const auto line = quillon::cli::ParseCommandLine(arguments, error);
  if (!line) return quillon::cli::UsageError(error);
  switch (line->action) {
    case CommandLine::Action::Version:
      std::printf("%s\n", quillon::kVersionText);
      return kExitOk;
    case CommandLine::Action::Help:
      PrintHelp(stdout);
      return kExitOk;
    case CommandLine::Action::NoCommand:
      PrintHelp(stderr);
      return kExitUsage;
    case CommandLine::Action::Run:
      break;
  }
  // The environment prints the operation log when it ends: before standard output is checked.
  const quillon::LanguageChoice language = quillon::ChooseLanguage(
      line->global.language, quillon::EnvironmentVariable(quillon::kLanguageEnvironmentVariable),
      quillon::MakeUserSettingsStore()->GetString(quillon::kSettingLanguage, ""));
  if (!language.error.empty()) return quillon::cli::UsageError(language.error);
  quillon::cli::CliEnvironment env(line->global, language.language);
  return line->command->run(env, line->args);
}

}  // namespace

int main(int argc, char** argv) {
  static constexpr char kProgram[] = "quillon-cli";
  quillon::InstallLastResortHandler<kProgram>();
  // "ANSI" text follows the locale's character set, as the operator's machine is set up.
  std::setlocale(LC_ALL, "");
  // Every byte written below is what the Linux build writes, on a Windows console, in a file or in a pipe.
  const quillon::Utf8StandardStreams streams;
  // A write that reaches the file size limit, or a pipe whose reader has gone, must fail and be reported, not end
  // the program half-way.
  quillon::IgnoreFileSizeLimitSignal();
  quillon::IgnoreBrokenPipeSignal();
  int status = kExitFailed;
  try {
    status = RunCommandLine(quillon::CommandLineArguments(argc, argv));
  } catch (const std::exception& failure) {
    // The last resort: every input is meant to be refused where it is read; one that was not still ends with a
    // message and status 1, never with an abort.
    std::fprintf(stderr, "quillon-cli: %s\n", failure.what());
    status = kExitFailed;
  }
  if (const std::optional<std::string> failure = quillon::StandardOutputFailure()) {
    std::fprintf(stderr, "quillon-cli: the standard output could not be written: %s\n", failure->c_str());
    if (status == kExitOk) status = kExitFailed;
  }
  return status;
}
