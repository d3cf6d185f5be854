#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/seconds_clock.h"
#include "platform/operation_log.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"

// Quiet stand-ins for the seams the harnesses drive, and a scratch folder per process. A harness checks what must
// hold with FUZZ_CHECK: a broken property aborts, so libFuzzer keeps the input as a crash.
namespace quillon::fuzz {

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

class QuietPrompter final : public Prompter {
 public:
  int messages = 0;
  void ShowMessage(std::string_view) override { ++messages; }
  bool AskYesNo(std::string_view) override { return true; }
  bool AskOkCancel(std::string_view) override { return true; }
};

class QuietConsole final : public Console {
 public:
  void Print(std::string_view) override {}
};

class StillClock final : public Clock {
 public:
  LocalDateTime Now() override { return LocalDateTime{}; }
};

class NoSleep final : public Sleeper {
 public:
  void SleepMs(unsigned) override {}
};

class NoProgress final : public ProgressSink {
 public:
  void SetPosition(int) override {}
};

class StillSeconds final : public SecondsClock {
 public:
  std::int64_t NowSeconds() override { return 0; }
};

// A folder of its own below the system's temporary folder, emptied for every input.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quillon-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline std::filesystem::path FreshScratchFolder() {
  const std::filesystem::path& folder = ScratchFolder();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  return folder;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cuts an input into `count` parts at the byte sequence "\xFF|" (missing parts are empty), so that one input can
// hold several files.
inline std::vector<std::string_view> SplitParts(std::string_view input, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t cut = input.find("\xFF|");
    if (cut == std::string_view::npos) break;
    parts.push_back(input.substr(0, cut));
    input.remove_prefix(cut + 2);
  }
  parts.push_back(input);
  parts.resize(count);
  return parts;
}

}  // namespace quillon::fuzz
