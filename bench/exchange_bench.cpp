// Host CPU time of one request/answer exchange with the emulated programmer box, to set against the 1 ms frame
// of a full-speed USB HID link: the host's share should be a small fraction of it.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench_support.h"
#include "device/block_transfer.h"
#include "device/hid_report.h"
#include "device/programmer_connection.h"
#include "emulator/emulator_transport.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"

namespace {

using namespace quillon;

class NoSleep final : public Sleeper {
 public:
  void SleepMs(unsigned) override {}
};

// An emulated KV5512 in a folder of its own, removed again at the end.
struct BenchBox {
  BenchBox() : folder(std::filesystem::temp_directory_path() / ("quillon-bench-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(folder);
    std::string error;
    transport = MakeEmulatorTransport(folder, error);
  }
  ~BenchBox() {
    transport.reset();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  std::unique_ptr<HidTransport> transport;
  NullConsole console;  // the dumps are still formatted; only the printing is left out
  SilentPrompter prompter;
  NullProgress progress;
  NoSleep sleeper;
};

// A whole one-command connection: open, dump and send, receive and dump, close and release. Opening the emulated
// box reloads its chip from the folder, so this includes the emulator's file reads.
void BM_ExecuteBlankCheck(benchmark::State& state) {
  BenchBox box;
  if (!box.transport) {
    state.SkipWithError("emulator folder could not be made");
    return;
  }
  DeviceSeams seams{*box.transport, box.console, box.prompter, box.progress, box.sleeper};
  const std::array<std::uint8_t, 2> header{static_cast<std::uint8_t>(ReportCategory::Mem),
                                           static_cast<std::uint8_t>(MemCommand::BlankCheck)};
  for (auto _ : state) {
    HidReport report;
    static_cast<void>(BuildReport(report, header, {}));  // a header without data always fits
    std::uint32_t result = 0;
    benchmark::DoNotOptimize(ExecuteCommand(seams, report, &result));
  }
}
BENCHMARK(BM_ExecuteBlankCheck);

// The BlankCheck request/answer alone, on a connection kept open: what the device layer itself costs per exchange.
void BM_BlankCheckExchange(benchmark::State& state) {
  BenchBox box;
  if (!box.transport || !OpenProgrammer(*box.transport)) {
    state.SkipWithError("emulator did not open");
    return;
  }
  const std::array<std::uint8_t, 2> header{static_cast<std::uint8_t>(ReportCategory::Mem),
                                           static_cast<std::uint8_t>(MemCommand::BlankCheck)};
  for (auto _ : state) {
    HidReport report;
    if (!BuildReport(report, header, {}) || !SendReport(*box.transport, box.console, report)) {
      state.SkipWithError("the request did not go out");
      break;
    }
    benchmark::DoNotOptimize(ReceiveReport(*box.transport, box.console, report));
  }
  CloseProgrammer(*box.transport);
}
BENCHMARK(BM_BlankCheckExchange);

// One 52-byte MemWrite exchange on an open connection: build, send, receive.
void BM_MemWriteExchange(benchmark::State& state) {
  BenchBox box;
  if (!box.transport || !OpenProgrammer(*box.transport)) {
    state.SkipWithError("emulator did not open");
    return;
  }
  std::array<std::uint8_t, kMaxChunk> data{};
  data.fill(0x5A);
  std::uint32_t address = 0;
  for (auto _ : state) {
    HidReport report;
    if (!BuildMemWriteRequest(report, address, data) || !SendReport(*box.transport, box.console, report)) {
      state.SkipWithError("the request did not go out");
      break;
    }
    benchmark::DoNotOptimize(ReceiveReport(*box.transport, box.console, report));
    address = (address + kMaxChunk) % (32 * 1024 - kMaxChunk);
  }
  CloseProgrammer(*box.transport);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxChunk);
}
BENCHMARK(BM_MemWriteExchange);

// A 4 KiB WriteBlock end to end (79 data reports and the marker in one connection).
void BM_WriteBlock4K(benchmark::State& state) {
  BenchBox box;
  if (!box.transport) {
    state.SkipWithError("emulator folder could not be made");
    return;
  }
  DeviceSeams seams{*box.transport, box.console, box.prompter, box.progress, box.sleeper};
  ImageBuffer image;
  image.Fill(0, 0x5A, 4096);
  for (auto _ : state) benchmark::DoNotOptimize(WriteBlock(seams, image, 0, 4096));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_WriteBlock4K);

}  // namespace

BENCHMARK_MAIN();
