/*
 * Starts the program in a child process with its output sent to files, and reads those files back
 * once it has ended. The constructor forks; after that Running or Wait, whichever sees the end
 * first, reaps the child and keeps its wait status in System. That stored status stops later calls
 * from waiting for or signalling the pid again. Kill only sends the signal, so a reaping call must
 * still follow it.
 */
#include "support/cli_runner.h"

#ifndef _WIN32

#include <algorithm>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

// The POSIX body of the runner: fork and exec, the program's settings folder through XDG_CONFIG_HOME.
namespace quillon::testing {

struct CliProcess::System {
  // Also -1 when fork fails, hence the tests for a value above 0.
  pid_t pid = -1;
  std::optional<int> status;  // the wait status once the program was reaped
};

CliProcess::CliProcess(const std::vector<std::string>& args, const CliRunOptions& options)
    : system_(std::make_unique<System>()) {
  configHome_ = options.configHome.empty() ? scratch_.Path() / "home" : options.configHome;
  std::filesystem::create_directories(configHome_);
  const std::string outPath =
      options.unwritableStandardOutput ? std::string("/dev/full") : (scratch_.Path() / "stdout.txt").string();
  const std::string errPath = (scratch_.Path() / "stderr.txt").string();
  const std::string workDir = options.workDir.string();

  std::vector<std::string> words = options.command;
  if (words.empty()) words.emplace_back(QUILLON_CLI_PATH);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must stay unchanged until execve.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view entryText(*entry);
    // The compared prefix includes the '=': "PATH=/x" replaces PATH but leaves PATHEXT alone.
    const bool replaced = std::any_of(
        options.environment.begin(), options.environment.end(),
        [entryText](const std::string& added) { return entryText.starts_with(added.substr(0, added.find('=') + 1)); });
    if (!replaced && std::strncmp(*entry, "HOME=", 5) != 0 && std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) {
      environment.emplace_back(*entry);
    }
  }
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  environment.push_back("HOME=" + configHome_.string());
  environment.push_back("XDG_CONFIG_HOME=" + (configHome_ / "config").string());
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Everything the child needs is prepared above: between fork and exec it only makes system calls.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit, unlike exit, does not run the exit handlers or flush the stdio buffers that fork
    // copied from the test.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(127);
    // An ignored signal stays ignored across execve, so this reaches the program too.
    if (options.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      // The hard limit is lowered as well, so an unprivileged program cannot raise it again.
      const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  system_->pid = pid;
}

CliProcess::~CliProcess() {
  if (Running()) Kill();
  // Reaps the child just killed, which would otherwise remain a zombie; skipped when Wait or
  // Running has already done so.
  if (system_->pid > 0 && !system_->status) Wait();
}

bool CliProcess::Started() const { return system_->pid > 0; }

bool CliProcess::Running() {
  if (system_->pid <= 0 || system_->status) return false;
  int status = 0;
  // With WNOHANG the call returns 0 at once while the child runs, and its pid once it has ended.
  if (::waitpid(system_->pid, &status, WNOHANG) == system_->pid) {
    system_->status = status;
    return false;
  }
  return true;
}

void CliProcess::Kill() {
  // After reaping, the system may give the pid to another process, which must not be hit.
  if (system_->pid > 0 && !system_->status) ::kill(system_->pid, SIGKILL);
}

CliRun CliProcess::Wait() {
  CliRun run;
  if (system_->pid <= 0) return run;
  if (!system_->status) {
    int status = 0;
    // A signal handled by the test can interrupt the wait before the child ends.
    while (::waitpid(system_->pid, &status, 0) < 0 && errno == EINTR) {
    }
    system_->status = status;
  }
  // A program that exits with 3 gives 3; one ended by SIGKILL keeps the default -1.
  if (WIFEXITED(*system_->status)) run.exitCode = WEXITSTATUS(*system_->status);
  run.out = TempDir::ReadFile(scratch_.Path() / "stdout.txt");
  run.err = TempDir::ReadFile(scratch_.Path() / "stderr.txt");
  return run;
}

}  // namespace quillon::testing

#endif  // _WIN32

namespace quillon::testing {

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options) {
  CliProcess process(args, options);
  return process.Wait();
}

}  // namespace quillon::testing
