// HashFile and the block list (`md5list generate blocks`: one digest per 256-byte block) on a large file, side by
// side with `openssl dgst -md5` on the same file in the same run.
//
//   md5_bench [SIZE_MIB [RUNS]]     (defaults: 256 MiB, best of 3 runs each)
//
// The file is written to the temporary folder, read once so that every side finds it in the page cache, and
// deleted at the end with the list. Its size is a whole number of MiB plus 1000 bytes, so the list's last block
// and the last read are partial. Build in Release for figures that mean anything.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hash/md5_hasher.h"
#include "hash/md5_list.h"
#include "platform/prompter.h"
#include "platform/seconds_clock.h"
#include "platform/text_target.h"

namespace {

using Seconds = std::chrono::duration<double>;

// Wall-clock time and processor time (user + system) of one measured run. On a machine shared with other work the
// processor time is the steadier figure.
struct Timing {
  Seconds wall{};
  Seconds cpu{};
};

Seconds CpuTime(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return Seconds(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

// Removes the file however the benchmark ends.
class TempFile {
 public:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

bool WriteRandomFile(const std::filesystem::path& path, std::uint64_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (std::uint64_t written = 0; written < size && out; written += chunk.size() * 8) {
    for (auto& word : chunk) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      word = state;
    }
    const std::uint64_t bytes = std::min<std::uint64_t>(chunk.size() * 8, size - written);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(bytes));
  }
  return static_cast<bool>(out.flush());
}

// One HashFile over the file; the digest and the time it took.
std::optional<std::string> TimeHashFile(const std::filesystem::path& path, Timing& timing) {
  const Seconds cpuStart = CpuTime(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  std::ifstream file(path, std::ios::binary);
  quillon::Md5Hasher hasher;
  auto digest = hasher.HashFile(file);
  timing.wall = std::chrono::steady_clock::now() - start;
  timing.cpu = CpuTime(RUSAGE_SELF) - cpuStart;
  return digest;
}

// A block list run reports to no one here; a message would be a failure, which the count returned already tells.
class Unseen final : public quillon::TextTarget, public quillon::Prompter {
 public:
  void SetText(std::string_view) override {}
  void ShowMessage(std::string_view text) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
  bool AskYesNo(std::string_view) override { return false; }
  bool AskOkCancel(std::string_view) override { return false; }
};

// One `md5list generate blocks` over the file into `list`; the number of blocks (0 when it failed) and its time.
std::uint32_t TimeBlockList(const std::filesystem::path& path, const std::filesystem::path& list, Timing& timing) {
  Unseen unseen;
  quillon::SteadySecondsClock clock;
  const quillon::ListRunSeams seams{unseen, unseen, clock};
  const Seconds cpuStart = CpuTime(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t blocks = quillon::RunBlockList(path, list, quillon::ListMode::Generate, seams);
  timing.wall = std::chrono::steady_clock::now() - start;
  timing.cpu = CpuTime(RUSAGE_SELF) - cpuStart;
  return blocks;
}

// One `openssl dgst -md5` process over the file, timed from start to exit; the digest it printed.
std::optional<std::string> TimeOpenssl(const std::filesystem::path& path, Timing& timing) {
  // exec: the shell becomes openssl, so the children's processor time is openssl's alone.
  const std::string command = "exec openssl dgst -md5 -r '" + path.string() + "' 2>/dev/null";
  const Seconds cpuStart = CpuTime(RUSAGE_CHILDREN);
  const auto start = std::chrono::steady_clock::now();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  const int status = pclose(pipe);
  timing.wall = std::chrono::steady_clock::now() - start;
  timing.cpu = CpuTime(RUSAGE_CHILDREN) - cpuStart;
  if (!read || status != 0) return std::nullopt;
  return std::string(line, 32);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t sizeMib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::uint64_t size = (sizeMib << 20) + 1000;
  const TempFile file(std::filesystem::temp_directory_path() / ("quillon-md5-bench-" + std::to_string(::getpid())));
  const TempFile list(std::filesystem::temp_directory_path() /
                      ("quillon-md5-bench-" + std::to_string(::getpid()) + ".md5"));
  if (!WriteRandomFile(file.Path(), size)) {
    std::fprintf(stderr, "cannot write %s\n", file.Path().c_str());
    return 1;
  }

  Timing timing;
  const auto warm = TimeHashFile(file.Path(), timing);  // fills the page cache for both sides
  if (!warm) {
    std::fprintf(stderr, "HashFile failed\n");
    return 1;
  }
  Timing ours{Seconds::max(), Seconds::max()};
  Timing blockList{Seconds::max(), Seconds::max()};
  Timing theirs{Seconds::max(), Seconds::max()};
  const std::uint64_t expectedBlocks = (size + 255) / 256;
  std::optional<std::string> opensslDigest;
  for (int run = 0; run < runs; ++run) {
    if (TimeHashFile(file.Path(), timing) != warm) return 1;
    ours.wall = std::min(ours.wall, timing.wall);
    ours.cpu = std::min(ours.cpu, timing.cpu);
    if (TimeBlockList(file.Path(), list.Path(), timing) != expectedBlocks) {
      std::fprintf(stderr, "md5list generate blocks failed\n");
      return 1;
    }
    blockList.wall = std::min(blockList.wall, timing.wall);
    blockList.cpu = std::min(blockList.cpu, timing.cpu);
    opensslDigest = TimeOpenssl(file.Path(), timing);
    if (!opensslDigest) break;
    theirs.wall = std::min(theirs.wall, timing.wall);
    theirs.cpu = std::min(theirs.cpu, timing.cpu);
  }

  const double mib = static_cast<double>(sizeMib);
  auto rate = [mib](Seconds time) { return mib / time.count(); };
  std::printf("file: %llu MiB, best of %d runs      wall-clock        processor time\n",
              static_cast<unsigned long long>(sizeMib), runs);
  std::printf("HashFile            %8.1f MiB/s   %8.1f MiB/s   %s\n", rate(ours.wall), rate(ours.cpu), warm->c_str());
  std::printf("block list          %8.1f MiB/s   %8.1f MiB/s   %llu blocks\n", rate(blockList.wall),
              rate(blockList.cpu), static_cast<unsigned long long>(expectedBlocks));
  if (!opensslDigest) {
    std::printf("openssl dgst -md5   not available\n");
    return 0;
  }
  std::printf("openssl dgst -md5   %8.1f MiB/s   %8.1f MiB/s   %s\n", rate(theirs.wall), rate(theirs.cpu),
              opensslDigest->c_str());
  std::printf("ratio HashFile / openssl: %.2f wall-clock, %.2f processor time%s\n",
              theirs.wall.count() / ours.wall.count(), theirs.cpu.count() / ours.cpu.count(),
              *opensslDigest == *warm ? "" : "  (DIGESTS DIFFER)");
  std::printf("ratio block list / openssl: %.2f wall-clock, %.2f processor time\n",
              theirs.wall.count() / blockList.wall.count(), theirs.cpu.count() / blockList.cpu.count());
  return *opensslDigest == *warm ? 0 : 1;
}
