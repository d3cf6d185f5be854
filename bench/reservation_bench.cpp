// What the promise "one rolling code per chip" costs per chip: taking the CP directory's lock, reading the
// configuration again under it, using the code up on disk (CP_Config_File2.txt and its MD5 list, each written
// beside itself, flushed and renamed), and the two journal lines (reserved, final), each appended and flushed.
// The CP directory lies below the system's temporary folder; on this machine that is the same ext4 disk as the
// work tree, so every flush reaches the disk. Compare with the 7.3 s of a 16 KiB automatic sequence (bench_auto).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_seams.h"
#include "hash/cp_hash_panel.h"
#include "hash/md5_list.h"
#include "platform/seconds_clock.h"
#include "image/grid_view.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/prompter.h"
#include "platform/settings_store.h"
#include "production/journal_file.h"
#include "rollnum/rollnum_engine.h"

namespace {

using namespace quillon;
using Steady = std::chrono::steady_clock;

// Succeeds only if every byte went out and the close did too: buffered data may reach the disk
// only in fclose, so a full disk can first show there. Because fclose stands left of the &&, the
// file is closed even after a short write.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

double Ms(Steady::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Sets up one CP directory and one engine outside the timed loop, then treats each iteration as
// one chip. Five time stamps, t0 to t4, cut an iteration into four adjoining stretches, whose sums
// become per-chip averages after the loop.
void BM_CodeReservationPerChip(benchmark::State& state) {
  const auto cp = std::filesystem::temp_directory_path() / ("quillon-bench-reserve-" + std::to_string(getpid()));
  std::filesystem::remove_all(cp);
  std::filesystem::create_directories(cp / "SiteInfo");
  std::filesystem::create_directories(cp / "Hash");
  std::string sync4;
  std::string sync3;
  // 64 distinct codes per list, one per line: i = 0 gives A1B2C3D4 and B2C3D4, i = 1 gives
  // A2B3C4D5 and B3C4D5. The mask keeps the second kind within six hex digits.
  for (int i = 0; i < 64; ++i) {
    char line[24];
    std::snprintf(line, sizeof line, "%08X\r\n", 0xA1B2C3D4U + static_cast<unsigned>(i) * 0x01010101U);
    sync4 += line;
    std::snprintf(line, sizeof line, "%06X\r\n", (0xB2C3D4U + static_cast<unsigned>(i) * 0x010101U) & 0xFFFFFFU);
    sync3 += line;
  }
  // The && chain stops at the first file that fails. The rollnum range spans over four billion
  // values, so one code per iteration comes nowhere near its end.
  const bool written =
      WriteText(cp / "CP_Config_File1.txt", "Enable OTP writing: 1\r\nFirmware file to write: firmware.bin\r\n") &&
      WriteText(cp / "SiteInfo" / "CP_Config_File2.txt",
                "4_bytes_RF_syncode file: sync4.txt\r\n3_bytes_RF_syncode file: sync3.txt\r\n"
                "RF communication test Frequency 1: 2486\r\nRF communication test Frequency 2: 2487\r\n"
                "RF communication test Frequency 3: 2488\r\nOTP address to write rollnum: 1FF0\r\n"
                "Rollnum min: 0x00001000\r\nRollnum max: 0xFFFFFF00\r\nNext rollnum: 0x00001000\r\n"
                "Previous updated rollnum: 0x00001000\r\n") &&
      WriteText(cp / "SiteInfo" / "sync4.txt", sync4) && WriteText(cp / "SiteInfo" / "sync3.txt", sync3);
  if (!written) {
    state.SkipWithError("the CP directory could not be written");
    return;
  }
  SystemClock clock;
  OperationLog log(clock);
  NullConsole console;
  SilentPrompter prompter;
  CodePage codePage("ASCII");
  PlainTextTarget status;
  SteadySecondsClock seconds;
  // Must follow the writing of CP_Config_File2.txt, so that the list describes that text before
  // the engine is pointed at the directory.
  RunLineList(CpFile2Path(cp), cp / "Hash" / "CP_Config_File2.md5", ListMode::Generate,
              ListRunSeams{status, prompter, seconds, codePage});
  ImageBuffer image;
  NullGridView grid;
  PlainRollnumView view;
  MemorySettingsStore settings;
  // Declared after all the objects its seams name, so it is destroyed before them.
  RollnumEngine engine(RollnumSeams{image, grid, view, settings, CpSeams{console, log, prompter, codePage}});
  engine.SetCpDirectory(cp);
  // The toggle's outcome is read back through RollnumEnabled; without this check the loop would
  // start with burning off.
  engine.ToggleRollnumBurning();
  if (!engine.RollnumEnabled()) {
    state.SkipWithError("rolling-code burning did not go on");
    return;
  }
  const std::filesystem::path journal = JournalPath(cp);
  // Fields set here are the same for every chip; operation, rollnum, steps and verdict are filled
  // in per iteration.
  JournalRecord record;
  record.time = "2026-12-15 10:00:00";
  record.kind = "auto";
  record.station = "bench";
  record.programmer = "emulator:/tmp/box";
  record.chipModel = "KV5512";
  record.imageMd5 = "98e9b3c78313018893a8c6a203b038ed";
  record.start = 0;
  record.length = 16384;

  Steady::duration lock{};
  Steady::duration reread{};
  Steady::duration reserve{};
  Steady::duration journaling{};
  unsigned chip = 0;
  for (auto _ : state) {
    const auto t0 = Steady::now();
    // `held` lives to the end of the iteration, so it spans the reread, the reservation and both
    // journal lines. It is destroyed after t4, so the cost of that is in none of the counters,
    // only in the benchmark's own time.
    CpHoldResult held = engine.HoldCpDirectory();
    const auto t1 = Steady::now();
    engine.RefreshRollnum();
    const auto t2 = Steady::now();
    const std::optional<RollnumRecord> code = engine.ReserveRollnum();
    const auto t3 = Steady::now();
    // Leaves with break, not return, so that the directory is still removed below.
    if (!held.hold || !code) {
      state.SkipWithError("the reservation failed");
      break;
    }
    record.operation = "bench-" + std::to_string(++chip);
    record.rollnum = code->rollnum;
    // Assigning replaces the five steps left over from the previous chip. Building the record
    // falls between t3 and t4 and so counts as journaling.
    record.steps = {{kStepBurn, true}, {kStepReserve, true}};
    record.verdict = kVerdictReserved;
    std::string error;
    bool appended = AppendJournalRecord(journal, record, error);
    record.steps.push_back({kStepRecord, true});
    record.steps.push_back({kStepVerify, true});
    record.steps.push_back({kStepRecordVerify, true});
    record.verdict = kVerdictPassed;
    // The call stands left of the && so that the second line is attempted even when the first
    // failed; either failure ends the run.
    appended = AppendJournalRecord(journal, record, error) && appended;
    const auto t4 = Steady::now();
    if (!appended) {
      state.SkipWithError(error.c_str());
      break;
    }
    // Reached only when all steps succeeded, so a failed chip adds nothing to the sums.
    lock += t1 - t0;
    reread += t2 - t1;
    reserve += t3 - t2;
    journaling += t4 - t3;
  }
  // kAvgIterations divides the sum by the iteration count: 1000 ms over 200 chips shows as 5.
  const auto perChip = [&](Steady::duration duration) {
    return benchmark::Counter(Ms(duration), benchmark::Counter::kAvgIterations);
  };
  state.counters["lock_ms"] = perChip(lock);
  state.counters["reread_ms"] = perChip(reread);
  state.counters["reserve_ms"] = perChip(reserve);
  state.counters["journal_ms"] = perChip(journaling);
  state.counters["total_ms"] = perChip(lock + reread + reserve + journaling);
  std::filesystem::remove_all(cp);
}

// The fixed count makes 200 chips the sample; real time is reported because waiting for the disk
// uses hardly any processor time.
BENCHMARK(BM_CodeReservationPerChip)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
