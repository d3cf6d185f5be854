#include "support/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/temp_dir.h"

extern char** environ;

namespace quillon::testing {

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options) {
  TempDir scratch;
  const std::filesystem::path configHome = options.configHome.empty() ? scratch.Path() / "home" : options.configHome;
  std::filesystem::create_directories(configHome);
  const std::string outPath = (scratch.Path() / "stdout.txt").string();
  const std::string errPath = (scratch.Path() / "stderr.txt").string();

  std::vector<std::string> words{QUILLON_CLI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "HOME=", 5) != 0 && std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) {
      environment.emplace_back(*entry);
    }
  }
  environment.push_back("HOME=" + configHome.string());
  environment.push_back("XDG_CONFIG_HOME=" + (configHome / "config").string());
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!options.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());

  CliRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = TempDir::ReadFile(outPath);
  run.err = TempDir::ReadFile(errPath);
  return run;
}

}  // namespace quillon::testing
