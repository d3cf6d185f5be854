/*
 * Runs the two journal commands on the code database's ledger. Both read the ledger through
 * ReadLedger and turn its rows into journal records with LedgerJournal, so the same checking and
 * JSON code serves a database and a CSV journal. The check judges the ledger alone first, then,
 * when CSV journals are given, compares it with them as one more place. The report goes to
 * standard output and failures to standard error.
 */
#include <cstdio>
#include <string>

#include "app/cli/cli_db.h"
#include "codedb/code_store.h"
#include "codedb/ledger_journal.h"
#include "platform/paths.h"
#include "production/journal_check.h"
#include "production/journal_cross_check.h"
#include "production/journal_file.h"
#include "production/journal_json.h"
#include "platform/printable_text.h"

namespace quillon::cli {

namespace {

// Prints the store's reason itself, with `command` in the message, so a caller that gets nothing
// back only has to return kExitFailed.
std::optional<CodeLedger> ReadLedger(const DbConnection& connection, const char* command) {
  PgCodeStore store(connection);
  DbResult<CodeLedger> ledger = store.Ledger();
  if (!ledger.Ok()) {
    std::fprintf(stderr, "quillon-cli: journal %s: %s\n", command, ledger.reason.c_str());
    return std::nullopt;
  }
  return std::move(ledger.value);
}

// The rows with every text a station wrote shown escaped (see PrintableText), for a report read on a terminal. The
// escaping keeps distinct texts distinct, so operations still pair their lines.
std::vector<ReservationRow> PrintableRows(std::vector<ReservationRow> rows) {
  for (ReservationRow& row : rows) {
    for (std::string* text : {&row.station, &row.box, &row.operation, &row.kind, &row.chipId, &row.imageMd5,
                              &row.failedStep, &row.reservedAt}) {
      *text = PrintableText(*text);
    }
  }
  return rows;
}

}  // namespace

int RunDbJournalCheck(const DbConnection& connection, const std::vector<std::filesystem::path>& csvJournals) {
  const auto ledger = ReadLedger(connection, "check");
  if (!ledger) return kExitFailed;
  // The ledger is const, so PrintableRows escapes a copy and ledger->rows keeps the stored text.
  std::vector<JournalRecord> records = LedgerJournal(PrintableRows(ledger->rows));
  std::printf("journal: %s: %zu reservations\n", connection.DisplayName().c_str(), ledger->rows.size());
  const CodeRangeState range = LedgerRangeState(ledger->range);
  const JournalCheck check = CheckJournal(records, range);
  std::fputs(FormatJournalCheck(check, range).c_str(), stdout);
  if (csvJournals.empty()) return check.Ok() ? kExitOk : kExitFailed;

  // This empties `records`, so CheckJournal has to have run before it.
  std::vector<JournalPlace> places{{"database " + connection.DisplayName(), std::move(records)}};
  for (const std::filesystem::path& path : csvJournals) {
    JournalContents contents = ReadJournal(path);
    if (!contents.opened) {
      std::fprintf(stderr, "quillon-cli: journal check: cannot read %s: %s\n", Utf8FromPath(path).c_str(),
                   contents.error.c_str());
      // One unreadable journal ends the command before the cross check, even if the ledger passed,
      // because a comparison lacking a place would be incomplete.
      return kExitFailed;
    }
    std::printf("journal: %s: %zu records\n", Utf8FromPath(path).c_str(), contents.records.size());
    // Problem lines are only reported; they do not change the exit status by themselves.
    for (const std::string& problem : contents.problems) std::printf("skipped %s\n", problem.c_str());
    places.push_back(JournalPlace{Utf8FromPath(path), std::move(contents.records)});
  }
  const CodeRange& owned = ledger->range;
  const CrossCheck cross = CrossCheckJournals(places, OwnedRange{0, owned.min, owned.max, owned.next});
  std::fputs(FormatCrossCheck(cross).c_str(), stdout);
  // A failed ledger check does not stop the cross check: both reports are printed, and success
  // needs both to pass.
  return check.Ok() && cross.Ok() ? kExitOk : kExitFailed;
}

int RunDbJournalExport(const DbConnection& connection) {
  const auto ledger = ReadLedger(connection, "export");
  if (!ledger) return kExitFailed;
  // Unlike the check, the export passes the rows on without PrintableRows, so the records are
  // built from the text as stored.
  for (const JournalRecord& record : LedgerJournal(ledger->rows)) {
    std::printf("%s\n", JournalRecordJson(record).c_str());
  }
  return kExitOk;
}

}  // namespace quillon::cli
