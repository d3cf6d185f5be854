#include <cstdio>
#include <string>

#include "app/cli/cli_db.h"
#include "codedb/code_store.h"
#include "codedb/ledger_journal.h"
#include "production/journal_check.h"
#include "production/journal_json.h"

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

}  // namespace

int RunDbJournalCheck(const DbConnection& connection) {
  const auto ledger = ReadLedger(connection, "check");
  if (!ledger) return kExitFailed;
  const std::vector<JournalRecord> records = LedgerJournal(ledger->rows);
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
