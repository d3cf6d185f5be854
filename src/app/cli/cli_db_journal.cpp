#include <cstdio>
#include <string>

#include "app/cli/cli_db.h"
#include "codedb/code_store.h"
#include "codedb/ledger_journal.h"
#include "production/journal_check.h"
#include "production/journal_json.h"
#include "platform/printable_text.h"

namespace quillon::cli {

namespace {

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

int RunDbJournalCheck(const DbConnection& connection) {
  const auto ledger = ReadLedger(connection, "check");
  if (!ledger) return kExitFailed;
  const std::vector<JournalRecord> records = LedgerJournal(PrintableRows(ledger->rows));
  std::printf("journal: %s: %zu reservations\n", connection.DisplayName().c_str(), ledger->rows.size());
  const CodeRangeState range = LedgerRangeState(ledger->range);
  const JournalCheck check = CheckJournal(records, range);
  std::fputs(FormatJournalCheck(check, range).c_str(), stdout);
  return check.Ok() ? kExitOk : kExitFailed;
}

int RunDbJournalExport(const DbConnection& connection) {
  const auto ledger = ReadLedger(connection, "export");
  if (!ledger) return kExitFailed;
  for (const JournalRecord& record : LedgerJournal(ledger->rows)) {
    std::printf("%s\n", JournalRecordJson(record).c_str());
  }
  return kExitOk;
}

}  // namespace quillon::cli
