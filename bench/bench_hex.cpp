// Intel HEX load and save of a 16 MiB image, side by side with srecord's srec_cat doing the same work on the same
// files: reading a HEX file into memory (srec_cat: HEX to binary) and writing one (srec_cat: binary to HEX with
// 16-byte records). Our side runs through the running percentage the open and save commands show, so the
// per-line progress report is part of what is measured.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench_support.h"
#include "image/image_buffer.h"
#include "image/image_file_io.h"
#include "image/intel_hex.h"
#include "image/running_percentage.h"
#include "platform/operation_log.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"

namespace {

using namespace quillon;

constexpr std::uint32_t kImageSize = 16U * 1024 * 1024;

// The files every benchmark works on, made once.
struct Workspace {
  Workspace() {
    folder = std::filesystem::temp_directory_path() / ("quillon-bench-hex-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::mt19937 random(1);
    for (std::uint32_t a = 0; a < kImageSize; a += 4) {
      const auto word = static_cast<std::uint32_t>(random());
      image.Write(a, reinterpret_cast<const std::uint8_t*>(&word), 4);
    }
    FilePtr bin = OpenFile(Bin(), "wb");
    written =
        bin && std::fwrite(image.Data(), 1, kImageSize, bin.get()) == kImageSize && std::fclose(bin.release()) == 0;
    FilePtr hex = OpenFile(Hex(), "wb");
    written = written && hex && SaveIntelHex(hex.get(), image, {}) && std::fclose(hex.release()) == 0;
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path Hex() const { return folder / "image.hex"; }
  std::filesystem::path Bin() const { return folder / "image.bin"; }
  std::filesystem::path Out(const char* name) const { return folder / name; }

  std::filesystem::path folder;
  ImageBuffer image;
  bool written = false;  // both files are whole: a benchmark on a cut one would measure nothing useful
};

// The files, made on first use and removed at exit; null, with the benchmark skipped, when they could not be written.
Workspace* Files(benchmark::State& state) {
  static Workspace workspace;
  if (workspace.written) return &workspace;
  state.SkipWithError("the benchmark's files could not be written");
  return nullptr;
}

// CPU time (user and system) of the child processes that have ended so far, in seconds.
double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs srec_cat once per iteration; its own CPU time per run is reported as the counter srec_cat_cpu_ms, since on a
// busy machine the wall time of a child process says little.
void RunEachIteration(const std::string& command, benchmark::State& state) {
  const double before = ChildCpuSeconds();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  }
  state.counters["srec_cat_cpu_ms"] =
      benchmark::Counter((ChildCpuSeconds() - before) * 1000.0 / static_cast<double>(state.iterations()));
}

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted(1, '\'');  // built by appending: g++ 12 warns falsely about "'" + std::string
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

// Loads the HEX file as "打开文件" does: the program-wide buffer is cleared and the file read into it, with the
// running percentage. `fresh` makes a new buffer for every load, so that growing it to 16 MiB is measured too (the
// first large load of a session); otherwise the buffer lives on as the program's one image does.
void LoadHex(benchmark::State& state, bool fresh) {
  Workspace* const made = Files(state);
  if (made == nullptr) return;
  Workspace& files = *made;
  SystemClock clock;
  NullConsole console;
  SilentPrompter prompter;
  NullProgress progress;
  ImageBuffer programImage;
  for (auto _ : state) {
    ImageBuffer freshImage;
    ImageBuffer& buffer = fresh ? freshImage : programImage;
    OperationLog log(clock);
    log.Append(0, "Open file: image.hex ...   0%");
    RunningPercentage percentage(log, progress);
    buffer.Clear();
    FilePtr file = OpenFile(files.Hex(), "rb");
    const std::uint64_t length = FileLength(file.get()).value_or(0);
    const bool ok = LoadIntelHex(
        file.get(), length, buffer, [&](int p) { percentage.Report(p); }, prompter, console);
    percentage.Finish();
    if (!ok || buffer.UsedSize() != kImageSize) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(buffer.Data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void BM_QuillonLoadHex(benchmark::State& state) { LoadHex(state, false); }
void BM_QuillonLoadHexFreshBuffer(benchmark::State& state) { LoadHex(state, true); }

void BM_SrecCatLoadHex(benchmark::State& state) {
  Workspace* const made = Files(state);
  if (made == nullptr) return;
  Workspace& files = *made;
  const std::string command =
      "srec_cat " + Quoted(files.Hex()) + " -intel -o " + Quoted(files.Out("srec.bin")) + " -binary";
  RunEachIteration(command, state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void BM_QuillonSaveHex(benchmark::State& state) {
  Workspace* const made = Files(state);
  if (made == nullptr) return;
  Workspace& files = *made;
  SystemClock clock;
  NullProgress progress;
  for (auto _ : state) {
    OperationLog log(clock);
    log.Append(0, "Save file: out.hex ...   0%");
    RunningPercentage percentage(log, progress);
    FilePtr file = OpenFile(files.Out("quillon.hex"), "wb");
    if (!SaveIntelHex(file.get(), files.image, [&](int p) { percentage.Report(p); })) state.SkipWithError("save");
    file.reset();
    percentage.Finish();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void BM_SrecCatSaveHex(benchmark::State& state) {
  Workspace* const made = Files(state);
  if (made == nullptr) return;
  Workspace& files = *made;
  const std::string command =
      "srec_cat " + Quoted(files.Bin()) + " -binary -o " + Quoted(files.Out("srec.hex")) + " -intel -obs=16";
  RunEachIteration(command, state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

BENCHMARK(BM_QuillonLoadHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuillonLoadHexFreshBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatLoadHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuillonSaveHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatSaveHex)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
