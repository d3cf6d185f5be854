// One gang cycle ("gang auto") of 1, 2, 4 and 8 emulated boxes, each answering a report after one USB full-speed
// frame (report_delay_us = 1000), with a 16 KiB KV5512 image and rolling codes from one CP directory: the wall time
// of the cycle, the chips per hour it gives, and the host CPU time per chip (getrusage of this process, which also
// runs the emulated boxes, so the figure is an upper bound of our own code's share).
//   bench_gang [--boxes 1,2,4,8] [--cycles N]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "emulator/emulator_transport.h"
#include "operations/gang.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"
#include "support/sync_code_lists.h"

namespace {

using namespace quillon;
namespace fs = std::filesystem;

// Makes the parent folders first, so callers can name a file in a folder that does not exist yet.
// Binary mode keeps the "\r\n" line ends and the image bytes exactly as given.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A CP directory whose range starts at 0x1000, with sync codes for 64 chips.
void MakeCpDirectory(const fs::path& cp) {
  Write(cp / "CP_Config_File1.txt", "Enable OTP writing: 1\r\nFirmware file to write: firmware.bin\r\n");
  // The range 0x1000 to 0x1FFF holds 4096 numbers, and the next one is its first, so the directory
  // starts unused.
  Write(cp / "SiteInfo" / "CP_Config_File2.txt",
        "4_bytes_RF_syncode file: sync4.txt\r\n3_bytes_RF_syncode file: sync3.txt\r\n"
        "RF communication test Frequency 1: 2486\r\nRF communication test Frequency 2: 2487\r\n"
        "RF communication test Frequency 3: 2488\r\nOTP address to write rollnum: 3FF0\r\n"
        "Rollnum min: 0x00001000\r\nRollnum max: 0x00001FFF\r\nNext rollnum: 0x00001000\r\n"
        "Previous updated rollnum: 0x00001000\r\n");
  const testing::SyncCodeLists codes = testing::MakeSyncCodeLists(64);
  Write(cp / "SiteInfo" / "sync4.txt", codes.sync4);
  Write(cp / "SiteInfo" / "sync3.txt", codes.sync3);
}

// User plus system time of all threads of this process since it started, so only the difference of
// two calls means anything.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// atoi stops at the comma, then the scan moves past it: "1,2,4" gives 1, 2, 4. An empty text gives
// an empty list, a trailing comma adds nothing, and an entry that is not a number becomes 0.
std::vector<int> ParseList(const char* text) {
  std::vector<int> values;
  for (const char* p = text; *p != 0;) {
    values.push_back(std::atoi(p));
    while (*p != 0 && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{1, 2, 4, 8};
  int cycles = 1;
  // Options come in pairs of name and value. A last name without a value is ignored, and an
  // unknown name is skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--boxes") sizes = ParseList(argv[i + 1]);
    if (option == "--cycles") cycles = std::atoi(argv[i + 1]);
  }
  const fs::path root = fs::temp_directory_path() / ("quillon-gang-bench-" + std::to_string(::getpid()));
  // The fixed seed gives the same image in every run, so results can be compared.
  std::mt19937 random(15);
  std::string image(16384, '\0');
  for (char& byte : image) byte = static_cast<char>(random() & 0xFF);
  Write(root / "image.bin", image);

  SystemClock clock;
  SystemSleeper sleeper;
  NullConsole console;
  SilentPrompter prompter;
  // Stays 0 until a size of 1 has been measured; rows printed before that show 0.00 under "x one
  // box".
  double oneBoxWall = 0;
  std::printf("boxes  wall s/cycle  chips/hour  x one box  cpu ms/chip  cpu %% of a core per box  passed\n");
  for (const int size : sizes) {
    double wall = 0;
    double cpu = 0;
    int passed = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
      // One folder per size and cycle, such as run-4-0, so no cycle meets chips burnt or rolling
      // codes used by another size or cycle.
      const fs::path run = root / ("run-" + std::to_string(size) + "-" + std::to_string(cycle));
      MakeCpDirectory(run / "cp");
      // Owns the transports and is declared before the boxes and the gang, so it outlives both.
      // Growing it moves only the pointers, never the transports the boxes were given.
      std::vector<std::unique_ptr<HidTransport>> transports;
      std::vector<GangBox> boxes;
      for (int box = 0; box < size; ++box) {
        const fs::path folder = run / ("box" + std::to_string(box + 1));
        Write(folder / "emulator.ini", "model = KV5512\nreport_delay_us = 1000\n");
        std::string error;
        transports.push_back(MakeEmulatorTransport(folder, error));
        if (!transports.back()) {
          std::fprintf(stderr, "bench_gang: %s\n", error.c_str());
          return 1;
        }
        boxes.push_back(GangBox{"box" + std::to_string(box + 1), *transports.back()});
      }
      Gang gang(boxes, GangServices{clock, sleeper, console, prompter});
      GangSettings settings;
      settings.image = root / "image.bin";
      settings.chipEntry = "KV5512";
      settings.rollnum = true;
      settings.cpDirectory = run / "cp";
      std::string refusal;
      // Preparing stays outside both measurements; only the cycle itself counts.
      if (!gang.Prepare(settings, refusal)) {
        std::fprintf(stderr, "bench_gang: %s\n", refusal.c_str());
        return 1;
      }
      const double cpuStart = CpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      // RunCycle is called once, and the loop then counts the chips that passed in its result.
      for (const GangChipResult& result : gang.RunCycle(GangListener{})) passed += result.passed ? 1 : 0;
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      cpu += CpuSeconds() - cpuStart;
    }
    wall /= cycles;
    // Wall time is averaged per cycle, CPU time per chip: 2 cycles of 4 boxes divide it by 8.
    const double cpuPerChip = cpu / (cycles * size);
    if (size == 1) oneBoxWall = wall;
    const double chipsPerHour = 3600.0 * size / wall;
    // With one box at 8 s and four boxes at 10 s, 1440 chips per hour against 450 gives 3.20. Each
    // box handles one chip per cycle, so 0.1 s of CPU per chip in 10 s is 1.00 % of a core.
    std::printf("%5d  %12.3f  %10.0f  %9.2f  %11.1f  %24.2f  %d/%d\n", size, wall, chipsPerHour,
                oneBoxWall > 0 ? chipsPerHour / (3600.0 / oneBoxWall) : 0.0, cpuPerChip * 1000.0,
                100.0 * cpuPerChip / wall, passed, cycles * size);
    // Shows each row as soon as it is measured, even when the output goes to a pipe or a file.
    std::fflush(stdout);
  }
  // With an error code, a failed removal does not throw once the results are out.
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
