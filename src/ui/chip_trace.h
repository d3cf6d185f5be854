#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "operations/chip_record_read.h"
#include "operations/workbench.h"
#include "platform/prompter.h"
#include "production/code_history.h"
#include "production/journal_record.h"

// What "芯片追溯" finds, apart from how the window shows it: the chip's record, read as a chip operation of the
// window's Workbench, and its code's history in the journal: the station's (SiteInfo/production-journal.csv of its
// CP directory), or, for a station on the code database, the database's, read as `journal check` reads them.
namespace quillon::ui {

struct TraceJournal {
  bool read = false;
  std::string source;  // the file's path or "数据库 <server>"
  std::string error;   // why it could not be read
  std::vector<JournalRecord> records;
  // The database's record address, where its stations stamp the record; nothing for the CP files (whose
  // configuration says it).
  std::optional<std::uint16_t> recordAddress;
};

// With a non-empty `databaseUrl` (only in builds with the code database) the database's journal, else the CSV file.
[[nodiscard]] TraceJournal ReadTraceJournal(const std::filesystem::path& cpDirectory, const std::string& databaseUrl);

struct ChipTrace {
  ChipRecordRead chip;                    // Record or Blank
  std::string journalSource;              // for a Record: where the history comes from
  std::size_t journalRecords = 0;         // how many lines that journal holds
  std::vector<CodeHistoryEntry> history;  // for a Record
};

// Reads the chip in `bench`'s box and, when it carries a record, looks its code up. Nothing when the chip, its
// record address or the journal could not be read: the log, and a message box through `prompter`, said why.
[[nodiscard]] std::optional<ChipTrace> ReadChipTrace(Workbench& bench, Prompter& prompter,
                                                     const std::string& databaseUrl);

}  // namespace quillon::ui
