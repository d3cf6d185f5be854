#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// Runs the built quillon-cli as a separate program, the way a production script does, and collects its standard
// output, standard error and exit status. Every run gets a settings folder of its own (XDG_CONFIG_HOME), so tests
// never read or change the operator's settings.
namespace quillon::testing {

struct CliRun {
  int exitCode = -1;  // -1 when the program could not be run or did not exit normally (killed, crashed)
  std::string out;
  std::string err;
};

struct CliRunOptions {
  std::filesystem::path workDir;     // the working directory; empty: the test's own
  std::filesystem::path configHome;  // XDG_CONFIG_HOME (and HOME); empty: a fresh folder for this run
  // The largest file the program may write (RLIMIT_FSIZE, bytes), as a full disk stops it: writes beyond it fail
  // with EFBIG (SIGXFSZ is ignored). Nothing: no limit.
  std::optional<std::uint64_t> fileSizeLimit = std::nullopt;
  // Variables added to the program's environment, "NAME=value" (one named here replaces the test's own).
  std::vector<std::string> environment = {};
  // Where standard output goes instead of being collected (/dev/full: a disk that is full); empty: collected.
  std::filesystem::path standardOutput = {};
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

  bool Started() const { return pid_ > 0; }
  // True while the program has not ended.
  bool Running();
  // SIGKILL, as a power cut or a crash stops it: no handler, no flush.
  void Kill();
  // Waits for the end and collects what the program printed.
  CliRun Wait();

 private:
  TempDir scratch_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options = {});

}  // namespace quillon::testing
