// The cost of the check before a burn (writability_check.h) for a 16 KiB range, the size of a KV5512 image:
//   BM_CheckWritability16KiB  the whole check against the emulated box: one MemRead of the range, streamed as 316
//                             data answers and the end answer, then the judgement (host and emulator CPU time; the
//                             box answers at once)
//   BM_JudgeWritability16KiB  the judgement alone, on cells already read
// Counters: reports the host sent and answers it read per check. On a real box every answer takes at least one USB
// full-speed frame (1 ms), so the answers counter in milliseconds is the floor of the check's wall time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator_transport.h"
#include "image/image_buffer.h"
#include "platform/operation_log.h"
#include "operations/writability_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"
#include "support/forwarding_transport.h"

namespace {

using namespace quillon;

constexpr std::uint32_t kRange = 16 * 1024;

class QuietConsole final : public Console {
 public:
  void Print(std::string_view) override {}
};
class NoPrompter final : public Prompter {
 public:
  void ShowMessage(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
  bool AskOkCancel(std::string_view) override { return false; }
};
class NoSleep final : public Sleeper {
 public:
  void SleepMs(unsigned) override {}
};

// Counts what crosses the transport.
class CountingTransport final : public testing::ForwardingTransport {
 public:
  using ForwardingTransport::ForwardingTransport;
  long writes = 0;
  long reads = 0;
  int Write(const std::uint8_t* data, std::size_t length) override {
    ++writes;
    return ForwardingTransport::Write(data, length);
  }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    ++reads;
    return ForwardingTransport::ReadTimeout(data, length, timeoutMs);
  }
};

ImageBuffer Pattern() {
  ImageBuffer image;
  std::vector<std::uint8_t> bytes(kRange);
  for (std::uint32_t i = 0; i < kRange; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  image.Write(0, bytes.data(), kRange);
  return image;
}

void BM_CheckWritability16KiB(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quillon_bench_check_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::string error;
  auto emulator = MakeEmulatorTransport(folder, error);
  if (!emulator) {
    state.SkipWithError(error.c_str());
    return;
  }
  CountingTransport transport(std::move(emulator));
  QuietConsole console;
  NoPrompter prompter;
  NullProgress progress;
  NoSleep sleeper;
  SystemClock clock;
  OperationLog log(clock);
  DeviceSeams device{transport, console, prompter, progress, sleeper};
  const ImageBuffer image = Pattern();
  const WritabilityRequest request{CellKind::Otp, UncheckedBurn::Refuse, image, 0, kRange, std::nullopt, {}};
  for (auto _ : state) {
    const BurnGate gate = CheckWritability(device, log, request);
    if (gate != BurnGate::Proceed) state.SkipWithError("the blank chip was not found writable");
    benchmark::DoNotOptimize(gate);
  }
  const auto checks = static_cast<double>(state.iterations());
  state.counters["reports"] = static_cast<double>(transport.writes) / checks;
  state.counters["answers"] = static_cast<double>(transport.reads) / checks;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CheckWritability16KiB)->Unit(benchmark::kMillisecond);

void BM_JudgeWritability16KiB(benchmark::State& state) {
  const ImageBuffer image = Pattern();
  const std::vector<std::uint8_t> chip(kRange, 0x00);
  const BurnWrites writes{CellSpan{0, std::span(image.Data(), kRange)}, std::nullopt};
  for (auto _ : state) {
    const WritabilityVerdict verdict = JudgeWritability(CellKind::Otp, writes, CellSpan{0, chip}, std::nullopt);
    benchmark::DoNotOptimize(verdict);
  }
}
BENCHMARK(BM_JudgeWritability16KiB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
