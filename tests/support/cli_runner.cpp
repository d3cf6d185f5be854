#include "support/cli_runner.h"

#include <algorithm>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace quillon::testing {

CliProcess::CliProcess(const std::vector<std::string>& args, const CliRunOptions& options) {
  const std::filesystem::path configHome = options.configHome.empty() ? scratch_.Path() / "home" : options.configHome;
  std::filesystem::create_directories(configHome);
  const std::string outPath =
      options.standardOutput.empty() ? (scratch_.Path() / "stdout.txt").string() : options.standardOutput.string();
  const std::string errPath = (scratch_.Path() / "stderr.txt").string();
  const std::string workDir = options.workDir.string();

  std::vector<std::string> words = options.command;
  if (words.empty()) words.emplace_back(QUILLON_CLI_PATH);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view entryText(*entry);
    const bool replaced = std::any_of(
        options.environment.begin(), options.environment.end(),
        [entryText](const std::string& added) { return entryText.starts_with(added.substr(0, added.find('=') + 1)); });
    if (!replaced && std::strncmp(*entry, "HOME=", 5) != 0 && std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) {
      environment.emplace_back(*entry);
    }
  }
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  environment.push_back("HOME=" + configHome.string());
  environment.push_back("XDG_CONFIG_HOME=" + (configHome / "config").string());
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Everything the child needs is prepared above: between fork and exec it only makes system calls.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(127);
    if (options.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  pid_ = pid;
}

CliProcess::~CliProcess() {
  if (Running()) Kill();
  if (pid_ > 0 && !status_) Wait();
}

bool CliProcess::Running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

void CliProcess::Kill() {
  if (pid_ > 0 && !status_) ::kill(pid_, SIGKILL);
}

CliRun CliProcess::Wait() {
  CliRun run;
  if (pid_ <= 0) return run;
  if (!status_) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
  }
  if (WIFEXITED(*status_)) run.exitCode = WEXITSTATUS(*status_);
  run.out = TempDir::ReadFile(scratch_.Path() / "stdout.txt");
  run.err = TempDir::ReadFile(scratch_.Path() / "stderr.txt");
  return run;
}

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options) {
  CliProcess process(args, options);
  return process.Wait();
}

}  // namespace quillon::testing
