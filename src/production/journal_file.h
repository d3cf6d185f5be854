#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "production/journal_record.h"

// The production journal on disk: SiteInfo/production-journal.csv in the CP directory. Records are appended one
// line per call and flushed to stable storage before the call returns, so a crash loses at most the line being
// written. The reader skips, and reports, a torn last line and any line that is not a record.
namespace quillon {

std::filesystem::path JournalPath(const std::filesystem::path& cpDirectory);

// Appends `record`; the byte-order mark and the header go in front when the file is new. False with the
// system's reason in `error` when it could not be written completely (nothing of it is then left in the file).
[[nodiscard]] bool AppendJournalRecord(const std::filesystem::path& journal, const JournalRecord& record,
                                       std::string& error);

struct JournalContents {
  bool opened = false;  // false: the file could not be read (see error)
  std::string error;
  std::vector<JournalRecord> records;
  std::vector<std::string> problems;  // "line N: ..." for every line that was skipped
  bool tornLastLine = false;          // the last line has no line end: a write cut by a crash
};

// Reads the journal. A missing file reads as opened with no records.
JournalContents ReadJournal(const std::filesystem::path& journal);

// The same over the bytes of a journal file.
JournalContents ParseJournal(std::string_view bytes);

}  // namespace quillon
