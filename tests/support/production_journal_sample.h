#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "production/journal_file.h"
#include "production/journal_record.h"
#include "support/temp_dir.h"

// A small production day written as a station writes its journal, for the tests of the production statistics and
// of the page that shows them. Every kind of line that counts differently is in it once: passed, failed with a used
// and with a given-back code, interrupted, a burn a later verify took back, a burn never verified, an erase and a
// refused burn (no chip), a code a gang run left unused, a line before the day's 09:00, and a torn last line.
//
// Counted over the whole journal:
//   chips 6: passed 3, failed 2 (at burn, at verify), unverified 1
//   hours 08:00 passed 1 | 09:00 passed 1, failed 2 | 10:00 passed 1, unverified 1
//   line-1 passed 2, failed 2 (boxes /dev/hidraw0: 2 passed 1 failed; /dev/hidraw1: 1 failed)
//   line-2 passed 1, unverified 1 (boxes /dev/hidraw0: 1 passed; /dev/hidraw1: 1 unverified)
//   interrupted code 00000013; given back 00000012 (failed at burn) and 00000014 (skipped)
namespace quillon::testing {

struct SampleLine {
  const char* time;
  const char* operation;
  const char* kind;
  const char* station;
  const char* box;
  std::optional<std::uint32_t> code;
  std::vector<JournalStep> steps;
};

inline JournalRecord SampleRecord(const SampleLine& line, const std::string& verdict) {
  JournalRecord record;
  record.time = line.time;
  record.operation = line.operation;
  record.kind = line.kind;
  record.station = line.station;
  record.programmer = line.box;
  record.chipModel = "KV5512";
  record.chipId = "3A01";
  record.start = 0;
  record.length = 0x4000;
  record.imageMd5 = "0123456789abcdef0123456789abcdef";
  record.rollnum = line.code;
  record.steps = line.steps;
  record.verdict = verdict;
  return record;
}

// The records in journal order: an operation with a code writes its reserved line first. `secondStation` names the
// station called line-2 above (a test of how its name is shown gives another).
inline std::vector<JournalRecord> SampleJournalRecords(const std::string& secondStation = "line-2") {
  const std::vector<JournalStep> stamped = {
      {kStepBurn, true}, {kStepReserve, true}, {kStepRecord, true}, {kStepVerify, true}, {kStepRecordVerify, true}};
  const std::vector<JournalStep> reserved = {{kStepBurn, true}, {kStepReserve, true}};
  const std::vector<SampleLine> lines = {
      {"2026-12-15 08:59:00", "early", "auto", "line-1", "/dev/hidraw0", 0x0F, stamped},
      {"2026-12-15 09:05:00", "a1", "auto", "line-1", "/dev/hidraw0", 0x10, stamped},
      {"2026-12-15 09:20:00",
       "a2",
       "auto",
       "line-1",
       "/dev/hidraw0",
       0x11,
       {{kStepBurn, true}, {kStepReserve, true}, {kStepRecord, true}, {kStepVerify, false}}},
      {"2026-12-15 09:40:00",
       "a3",
       "auto",
       "line-1",
       "/dev/hidraw1",
       0x12,
       {{kStepBurn, false}, {kStepReserve, true}, {kStepGiveBack, true}}},
      {"2026-12-15 10:10:00", "a4", "auto", "line-2", "/dev/hidraw0", 0x13, {}},  // interrupted: reserved only
      {"2026-12-15 10:15:00", "b1", "burn", "line-2", "/dev/hidraw0", std::nullopt, {{kStepBurn, true}}},
      {"2026-12-15 10:16:00", "v1", "verify", "line-2", "/dev/hidraw0", std::nullopt, {{kStepVerify, true}}},
      {"2026-12-15 10:30:00", "b2", "burn", "line-2", "/dev/hidraw1", std::nullopt, {{kStepBurn, true}}},
      {"2026-12-15 10:35:00", "e1", "erase", "line-2", "/dev/hidraw1", std::nullopt, {{kStepErase, true}}},
      {"2026-12-15 10:40:00", "c1", "burn", "line-2", "/dev/hidraw1", std::nullopt, {{kStepCheck, false}}},
  };
  std::vector<JournalRecord> records;
  for (const SampleLine& line : lines) {
    if (line.code)
      records.push_back(
          SampleRecord(SampleLine{line.time, line.operation, line.kind, line.station, line.box, line.code, reserved},
                       kVerdictReserved));
    if (!line.steps.empty()) records.push_back(SampleRecord(line, VerdictOf(line.steps)));
  }
  for (JournalRecord& record : records) {
    if (record.station == "line-2") record.station = secondStation;
  }
  // A gang run ended with a given-back code no chip took again.
  SampleLine skipped{"2026-12-15 11:00:00", "g1", "gang", "line-1", "", 0x14, {}};
  records.push_back(SampleRecord(skipped, kVerdictSkipped));
  return records;
}

// The torn line a crash left at the end of the journal: no line end, so the reader skips it.
inline constexpr const char* kSampleTornLine = "2026-12-15 11:30:00,t1,auto,line-1,/dev/hidraw0";

// Writes the sample journal into `cp`'s SiteInfo folder (through the station's own append) and tears its end.
// Returns the journal's path.
inline std::filesystem::path WriteSampleJournal(const TempDir& cp, const std::string& secondStation = "line-2") {
  const std::filesystem::path path = JournalPath(cp.Path());
  std::filesystem::create_directories(path.parent_path());
  for (const JournalRecord& record : SampleJournalRecords(secondStation)) {
    std::string error;
    if (!AppendJournalRecord(path, record, error)) return {};
  }
  cp.WriteFile("SiteInfo/production-journal.csv", TempDir::ReadFile(path) + kSampleTornLine);
  return path;
}

}  // namespace quillon::testing
