#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// Runs the built quillon-cli as a separate program, the way a production script does, and collects its standard
// output, standard error and exit status. Every run keeps its settings apart from the operator's and from other
// runs': they live in the run's settings folder (below, configHome) on both systems. On Linux the program finds
// them there itself (XDG_CONFIG_HOME); on Windows, where it keeps them in the registry, the runner copies that
// folder's settings file into a registry key of the run's own (QUILLON_SETTINGS_KEY), and after the run copies the
// key back into the file and deletes it. Either way a test reads and writes config/Brellmont/Quillon.conf below
// configHome to see or give the settings of its station.
namespace quillon::testing {

struct CliRun {
  int exitCode = -1;  // -1 when the program could not be run or did not exit normally (killed, crashed)
  std::string out;
  std::string err;
};

struct CliRunOptions {
  std::filesystem::path workDir;     // the working directory; empty: the test's own
  std::filesystem::path configHome;  // the run's settings folder (see above); empty: a fresh folder for this run
  // POSIX only (Windows has no such limit; a run asking for one there is not started and the test fails): the
  // largest file the program may write (RLIMIT_FSIZE, bytes), as a full disk stops it: writes beyond it fail with
  // EFBIG (SIGXFSZ is ignored). Nothing: no limit.
  std::optional<std::uint64_t> fileSizeLimit = std::nullopt;
  // Variables added to the program's environment, "NAME=value" (one named here replaces the test's own).
  std::vector<std::string> environment = {};
  // Standard output refuses every write, so the command's result is lost: on Linux it is /dev/full (a full disk),
  // on Windows a pipe whose reader has gone (Windows has no full device). False: collected.
  bool unwritableStandardOutput = false;
  // The program run instead of the built quillon-cli, with the words before its arguments (another build of it
  // under an emulator: {"/usr/bin/wine", "quillon-cli.exe"}); the first word is a full path. Empty: the built one.
  std::vector<std::string> command = {};
};

// A quillon-cli started and still running, for tests that stop it at a moment of their choosing.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const CliRunOptions& options);
  ~CliProcess();  // kills and reaps a program still running
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  bool Started() const;
  // True while the program has not ended.
  bool Running();
  // Ends the program at once, as a power cut or a crash stops it: no handler, no flush (SIGKILL on POSIX,
  // TerminateProcess on Windows).
  void Kill();
  // Waits for the end and collects what the program printed.
  CliRun Wait();

 private:
  struct System;  // the system's handles of the running program (cli_runner.cpp, cli_runner_windows.cpp)
  TempDir scratch_;
  std::filesystem::path configHome_;
  std::unique_ptr<System> system_;
};

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options = {});

}  // namespace quillon::testing
