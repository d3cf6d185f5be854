#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs the built quillon-cli as a separate program, the way a production script does, and collects its standard
// output, standard error and exit status. Every run gets a settings folder of its own (XDG_CONFIG_HOME), so tests
// never read or change the operator's settings.
namespace quillon::testing {

struct CliRun {
  int exitCode = -1;  // -1 when the program could not be run or did not exit normally
  std::string out;
  std::string err;
};

struct CliRunOptions {
  std::filesystem::path workDir;     // the working directory; empty: the test's own
  std::filesystem::path configHome;  // XDG_CONFIG_HOME (and HOME); empty: a fresh folder for this run
};

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options = {});

}  // namespace quillon::testing
