// One automatic sequence ("自动") of a 16 KiB KV5512 image against the emulated box, with the box answering each
// report after one USB full-speed frame (report_delay_us = 1000). The wall time is split by wrapping the transport
// and the sleeper in decorators that add up the time spent inside them:
//   box_ms        inside the transport: waiting for answers, and the emulator opening and saving its chip
//   verify_pause_ms  in the 20 ms pauses after every verified chunk
//   burn_pause_ms    in the 200 ms pause between burn and verify
//   own_ms        everything else: building and checking reports, the log, the image, the operations
// A second run without delays and pauses shows our own code alone (with the emulator's CPU time as box_ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "emulator/emulator_transport.h"
#include "operations/device_operations.h"
#include "platform/console.h"
#include "platform/sleeper.h"
#include "support/forwarding_transport.h"

namespace {

using namespace quillon;
using Steady = std::chrono::steady_clock;

double Ms(Steady::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Adds the time of every call into the box to `spent`.
class TimedTransport final : public testing::ForwardingTransport {
 public:
  TimedTransport(std::unique_ptr<HidTransport> inner, Steady::duration& spent)
      : ForwardingTransport(std::move(inner)), spent_(spent) {}
  long reports = 0;

 private:
  // Defined before the calls that use it: its return type is deduced.
  template <typename Call>
  auto Timed(Call call) {
    const auto start = Steady::now();
    auto result = call();
    spent_ += Steady::now() - start;
    return result;
  }

 public:
  bool Open(std::uint16_t vendorId, std::uint16_t productId) override {
    return Timed([&] { return ForwardingTransport::Open(vendorId, productId); });
  }
  int Write(const std::uint8_t* data, std::size_t length) override {
    ++reports;
    return Timed([&] { return ForwardingTransport::Write(data, length); });
  }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    return Timed([&] { return ForwardingTransport::ReadTimeout(data, length, timeoutMs); });
  }
  int SetNonBlocking(bool nonBlocking) override {
    return Timed([&] { return ForwardingTransport::SetNonBlocking(nonBlocking); });
  }
  void Close() override {
    Timed([&] {
      ForwardingTransport::Close();
      return 0;
    });
  }
  void Exit() override {
    Timed([&] {
      ForwardingTransport::Exit();
      return 0;
    });
  }

 private:
  Steady::duration& spent_;
};

// Sleeps (or not) and adds the time of the 20 ms and the 200 ms pauses separately.
class TimedSleeper final : public Sleeper {
 public:
  TimedSleeper(bool reallySleep, Steady::duration& shortPauses, Steady::duration& longPauses)
      : reallySleep_(reallySleep), short_(shortPauses), long_(longPauses) {}
  void SleepMs(unsigned milliseconds) override {
    const auto start = Steady::now();
    if (reallySleep_) system_.SleepMs(milliseconds);
    (milliseconds >= 200 ? long_ : short_) += Steady::now() - start;
  }

 private:
  bool reallySleep_;
  SystemSleeper system_;
  Steady::duration& short_;
  Steady::duration& long_;
};

// state.range(0): the box's delay per report in microseconds; state.range(1): 1 to really pause.
void BM_AutoSequence16KiB(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("quillon-bench-auto-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::FILE* ini = std::fopen((folder / "emulator.ini").c_str(), "wb");
  if (ini == nullptr) {
    state.SkipWithError("emulator.ini could not be written");
    return;
  }
  std::fprintf(ini, "model = KV5512\nreport_delay_us = %ld\n", static_cast<long>(state.range(0)));
  std::fclose(ini);
  std::string error;
  std::unique_ptr<HidTransport> emulator = MakeEmulatorTransport(folder, error);
  if (!emulator) {
    state.SkipWithError(error.c_str());
    return;
  }

  Steady::duration box{};
  Steady::duration verifyPauses{};
  Steady::duration burnPauses{};
  TimedTransport transport(std::move(emulator), box);
  TimedSleeper sleeper(state.range(1) != 0, verifyPauses, burnPauses);
  NullConsole console;
  BenchWorkbench bench(transport, console, sleeper);
  DeviceOperations& operations = bench.Device();

  Steady::duration total{};
  for (auto _ : state) {
    // A new blank chip for every run: the box reads its chip from the folder at every connection, and a chip
    // burnt by the last run would fail the blank test at the start of this one.
    state.PauseTiming();
    std::filesystem::remove(folder / "memory.bin");
    std::filesystem::remove(folder / "state.ini");
    state.ResumeTiming();
    const auto start = Steady::now();
    const bool ok = operations.AutoSequence();
    total += Steady::now() - start;
    if (!ok) {
      state.SkipWithError("the automatic sequence failed");
      break;
    }
  }
  const auto perRun = [&](Steady::duration duration) {
    return benchmark::Counter(Ms(duration), benchmark::Counter::kAvgIterations);
  };
  state.counters["total_ms"] = perRun(total);
  state.counters["box_ms"] = perRun(box);
  state.counters["verify_pause_ms"] = perRun(verifyPauses);
  state.counters["burn_pause_ms"] = perRun(burnPauses);
  state.counters["own_ms"] = perRun(total - box - verifyPauses - burnPauses);
  state.counters["reports"] =
      benchmark::Counter(static_cast<double>(transport.reports), benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(folder);
}

// As on the line: 1 ms per report, real pauses.
BENCHMARK(BM_AutoSequence16KiB)->Args({1000, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Our own code: no delay, no pauses.
BENCHMARK(BM_AutoSequence16KiB)->Args({0, 0})->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
