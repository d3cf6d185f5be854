// One burn ("烧录") of a 16 KiB KV5512 image against the emulated box (1 ms per report, real pauses), with the
// console window open on the offscreen platform and with no console at all. Every report is traced to the console
// (a request, "Receiving Report ...", the answer's bytes), so a console that lays out and scrolls for every line
// written shows here as the difference between the two runs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "emulator/emulator_transport.h"
#include "operations/device_operations.h"
#include "platform/console.h"
#include "platform/sleeper.h"
#include "ui/console_window.h"

namespace {

using namespace quillon;
using Steady = std::chrono::steady_clock;

// state.range(0): 1 with the console window open, 0 without.
void BM_Burn16KiBWithConsole(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("quillon-bench-console-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::FILE* ini = std::fopen((folder / "emulator.ini").c_str(), "wb");
  if (ini == nullptr) {
    state.SkipWithError("emulator.ini could not be written");
    return;
  }
  std::fputs("model = KV5512\nreport_delay_us = 1000\n", ini);
  std::fclose(ini);
  std::string error;
  std::unique_ptr<HidTransport> transport = MakeEmulatorTransport(folder, error);
  if (!transport) {
    state.SkipWithError(error.c_str());
    return;
  }

  const bool withConsole = state.range(0) != 0;
  ui::WindowConsole windowConsole;
  NullConsole nullConsole;
  ui::ConsoleWindow* window = nullptr;
  if (withConsole) {
    window = new ui::ConsoleWindow;  // deletes itself when closed
    window->show();
    windowConsole.Attach(window);
  }
  Console& console = withConsole ? static_cast<Console&>(windowConsole) : nullConsole;
  SystemSleeper sleeper;
  BenchWorkbench bench(*transport, console, sleeper);
  DeviceOperations& operations = bench.Device();

  std::size_t lines = 0;
  for (auto _ : state) {
    // A blank chip for every run: a chip burnt by the last run would fail the blank test.
    state.PauseTiming();
    std::filesystem::remove(folder / "memory.bin");
    std::filesystem::remove(folder / "state.ini");
    state.ResumeTiming();
    const bool ok = operations.Burn();
    // What the window's event loop does once the operation hands it back: whatever was left to show is shown.
    QApplication::processEvents();
    if (!ok) {
      state.SkipWithError("the burn failed");
      break;
    }
  }
  if (window != nullptr) {
    lines = static_cast<std::size_t>(window->blockCount());
    window->close();
    QApplication::processEvents();
  }
  state.counters["console_lines"] = static_cast<double>(lines);
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Burn16KiBWithConsole)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
