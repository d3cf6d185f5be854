/*
 * Appends records to the journal file and reads them back. ReadJournal only loads the bytes and
 * tells a missing file from an unreadable one; ParseJournal does the splitting and works on any
 * run of whole lines, so JournalCodeIndex can feed it just the newly appended part. Bad lines end
 * up in `problems` and do not stop the reading.
 */
#include "production/journal_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/append_file.h"
#include "platform/text_format.h"

namespace quillon {

std::filesystem::path JournalPath(const std::filesystem::path& cpDirectory) {
  return cpDirectory / "SiteInfo" / kJournalFileName;
}

bool AppendJournalRecord(const std::filesystem::path& journal, const JournalRecord& record, std::string& error) {
  const std::string header = std::string(kUtf8ByteOrderMark) + kJournalHeader + "\r\n";
  const AppendResult result = AppendDurably(journal, header, FormatJournalLine(record));
  error = result.error;
  return result.ok;
}

JournalContents ParseJournal(std::string_view bytes) {
  JournalContents contents;
  contents.opened = true;
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  std::size_t lineNumber = 0;
  while (!bytes.empty()) {
    // Counts blank and header lines too, so the numbers in `problems` match the given bytes,
    // starting at 1.
    ++lineNumber;
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) {
      // A record is complete only with its line end: this one was being written when the station stopped.
      contents.tornLastLine = true;
      contents.problems.push_back(StrFormat("line %zu: torn (no line end), skipped", lineNumber));
      break;
    }
    std::string_view line = bytes.substr(0, lf);
    bytes.remove_prefix(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The header is expected only as the first line. A repeated one further down fails to parse,
    // as "start" is no hexadecimal number, and is reported as a problem.
    if (line.empty() || (lineNumber == 1 && line == kJournalHeader)) continue;
    if (auto record = ParseJournalLine(line)) {
      contents.records.push_back(std::move(*record));
    } else {
      contents.problems.push_back(StrFormat("line %zu: not a journal record, skipped", lineNumber));
    }
  }
  return contents;
}

JournalContents ReadJournal(const std::filesystem::path& journal) {
  std::error_code exists;
  if (!std::filesystem::exists(journal, exists)) {
    JournalContents empty;
    // `exists` also returns false when the lookup itself fails; only a clear error code means the
    // file is really absent.
    empty.opened = !exists;
    if (exists) empty.error = exists.message();
    return empty;
  }
  std::ifstream in(journal, std::ios::binary);
  if (!in) {
    JournalContents failed;
    failed.error = std::strerror(errno);
    return failed;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    JournalContents failed;
    failed.error = "read error";
    return failed;
  }
  return ParseJournal(bytes);
}

}  // namespace quillon
