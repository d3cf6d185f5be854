// Peak resident memory of quillon-cli over hostile 16 MiB inputs, one separate process per case, so that every
// peak is that case's own (the child's maximum resident set size as wait4 reports it). Prints a table; the goal is
// a peak under 80 MiB for every case. Not a test: nothing is asserted.
//
//   bench/memory_bench [FOLDER]     (FOLDER: where the inputs are made; default: a folder below /tmp)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kInputSize = 16U * 1024 * 1024;

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes `head`, then `piece` repeated up to `total` bytes, then `tail`, a little at a time: the peak of this
// program is inherited by every process it starts (the kernel keeps the highest mark across exec), so it must
// never hold a large input itself.
void WriteRepeated(const fs::path& path, const std::string& head, const std::string& piece, std::size_t total,
                   const std::string& tail = {}) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head;
  if (piece.empty()) {
    out << tail;
    return;
  }
  std::string block;
  while (block.size() + piece.size() <= 64 * 1024) block += piece;
  std::size_t written = 0;
  while (written + block.size() <= total) {
    out << block;
    written += block.size();
  }
  for (; written + piece.size() <= total; written += piece.size()) out << piece;
  out << tail;
}

struct Outcome {
  int exitCode = -1;
  double peakMiB = 0;
  double seconds = 0;
};

// Runs quillon-cli with `args` (output thrown away) and returns its exit status and peak resident memory.
Outcome RunCli(const fs::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> words{QUILLON_CLI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Outcome outcome;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid) {
      outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      outcome.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "quillon-memory-bench";
  fs::remove_all(folder);
  fs::create_directories(folder);

  const std::string file1 = "Enable OTP writing: 1\r\nFirmware file to write: firmware.bin\r\n";
  const std::string file2 =
      "4_bytes_RF_syncode file: sync4.txt\r\n3_bytes_RF_syncode file: sync3.txt\r\n"
      "RF communication test Frequency 1: 2486\r\nRF communication test Frequency 2: 2487\r\n"
      "RF communication test Frequency 3: 2488\r\nOTP address to write rollnum: 1FF0\r\n"
      "Rollnum min: 0x00001000\r\nRollnum max: 0x00001FFF\r\nNext rollnum: 0x00001A2B\r\n"
      "Previous updated rollnum: 0x00001A2B\r\n";
  // A CP directory whose CP_Config_File2.txt ends with `file2Piece` repeated, and whose 4-byte code list is
  // `codePiece` repeated, each up to 16 MiB (nothing added for an empty piece).
  const auto makeCp = [&](const std::string& name, const std::string& file2Piece, const std::string& codePiece) {
    const fs::path cp = folder / name;
    WriteFile(cp / "CP_Config_File1.txt", file1);
    WriteFile(cp / "firmware.bin", "firmware");
    WriteRepeated(cp / "SiteInfo" / "CP_Config_File2.txt", file2, file2Piece, file2Piece.empty() ? 0 : kInputSize);
    WriteRepeated(cp / "SiteInfo" / "sync4.txt", "", codePiece, kInputSize);
    WriteFile(cp / "SiteInfo" / "sync3.txt", "A1B2C3\r\n");
    return cp.string();
  };

  WriteRepeated(folder / "commas.hexbin", "", ",", kInputSize);
  WriteRepeated(folder / "zeros.hexbin", "", "0", kInputSize);
  WriteRepeated(folder / "values.hexbin", "", "0,", kInputSize);
  const std::string emptyLinesCp = makeCp("cp-empty-lines", "\r\n", "A1B2C3D4\r\n");
  const std::string emptyCodesCp = makeCp("cp-empty-codes", "", "\r\n");
  const std::string genuineCp = makeCp("cp-genuine", "", "A1B2C3D4\r\n");
  WriteFile(folder / "data.txt", "line\r\n");
  WriteRepeated(folder / "long-line.md5", "", "a", kInputSize, "\r\n");

  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases{
      {"baseline: quillon-cli --version", {"--version"}},
      {"HEXBIN, one line of 16 MiB commas", {"convert", "commas.hexbin", "out.bin"}},
      {"HEXBIN, one line of 16 MiB zeros", {"convert", "zeros.hexbin", "out.bin"}},
      {"HEXBIN, one line of 8 Mi values \"0,\"", {"convert", "values.hexbin", "out.bin"}},
      {"cp check, CP_Config_File2.txt + 16 MiB of empty lines", {"cp", "check", "--cp", emptyLinesCp}},
      {"cp hash generate, code list of 16 MiB empty lines",
       {"cp", "hash", "generate", "--entries", "4", "--cp", emptyCodesCp}},
      {"cp hash generate, genuine 16 MiB code list", {"cp", "hash", "generate", "--entries", "4", "--cp", genuineCp}},
      {"cp hash verify, genuine 16 MiB code list", {"cp", "hash", "verify", "--entries", "4", "--cp", genuineCp}},
      {"md5list verify, a list of one 16 MiB line", {"md5list", "verify", "lines", "data.txt", "long-line.md5"}},
  };
  std::printf("%-58s %10s %8s %5s\n", "case", "peak MiB", "seconds", "exit");
  for (const Case& c : cases) {
    const Outcome outcome = RunCli(folder, c.args);
    std::printf("%-58s %10.1f %8.2f %5d\n", c.name, outcome.peakMiB, outcome.seconds, outcome.exitCode);
  }
  fs::remove_all(folder);
  return 0;
}
