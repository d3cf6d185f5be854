/*
 * Reads the chip's record and looks its rolling code up in a production journal, which comes from
 * the code database when a URL is given and the build includes it, and from the CSV file
 * otherwise. The source decides the order: the database is read before the chip, because its
 * ledger supplies the record address, while without a URL the CSV file is opened after the chip
 * has shown a record. A failure in either ends the trace with nothing.
 */
#include "ui/chip_trace.h"

#include <QCoreApplication>
#include <QString>

#include "platform/paths.h"
#include "production/journal_file.h"

#ifdef QUILLON_CODE_DATABASE
#include "codedb/code_store.h"
#include "codedb/db_connection.h"
#include "codedb/ledger_journal.h"
#endif

namespace quillon::ui {

TraceJournal ReadTraceJournal(const std::filesystem::path& cpDirectory, const std::string& databaseUrl) {
  TraceJournal journal;
#ifdef QUILLON_CODE_DATABASE
  if (!databaseUrl.empty()) {
    DbConnection connection(databaseUrl);
    // Set before the ledger is read, so that a failure message can name the database.
    journal.source = QCoreApplication::translate("ChipTrace", "数据库 %1")
                         .arg(QString::fromStdString(connection.DisplayName()))
                         .toStdString();
    PgCodeStore store(connection);
    DbResult<CodeLedger> ledger = store.Ledger();
    if (!ledger.Ok()) {
      journal.error = ledger.reason;
      return journal;
    }
    journal.read = true;
    journal.records = LedgerJournal(ledger.value->rows);
    journal.recordAddress = ledger.value->range.recordAddress;
    return journal;
  }
#else
  (void)databaseUrl;
#endif
  // recordAddress stays empty on this path, which sends ReadChipTrace to ReadChipRecord without an
  // address.
  const std::filesystem::path path = JournalPath(cpDirectory);
  journal.source = Utf8FromPath(path);
  JournalContents contents = ReadJournal(path);
  journal.read = contents.opened;
  journal.error = std::move(contents.error);
  journal.records = std::move(contents.records);
  return journal;
}

std::optional<ChipTrace> ReadChipTrace(Workbench& bench, Prompter& prompter, const std::string& databaseUrl) {
  const std::filesystem::path cpDirectory = bench.Rollnum().CpDirectory();
  std::optional<TraceJournal> journal;
  // Must be called after journal has been filled, since it dereferences the optional.
  const auto journalRead = [&] {
    if (journal->read) return true;
    prompter.ShowMessage(QCoreApplication::translate("ChipTrace", "无法读取生产日志 %1：%2")
                             .arg(QString::fromStdString(journal->source), QString::fromStdString(journal->error))
                             .toStdString());
    return false;
  };
  // A station on the code database finds the history there, and its range says where its stations put the record.
  if (!databaseUrl.empty()) {
    journal = ReadTraceJournal(cpDirectory, databaseUrl);
    if (!journalRead()) return std::nullopt;
  }
  ChipTrace trace;
  trace.chip = journal && journal->recordAddress ? bench.Device().ReadChipRecordAt(*journal->recordAddress)
                                                 : bench.Device().ReadChipRecord();
  // A blank chip has no code to look up, so the CSV file is not read for it.
  if (trace.chip.outcome == ChipRecordOutcome::Blank) return trace;
  if (trace.chip.outcome != ChipRecordOutcome::Record) return std::nullopt;
  // Still empty here means no URL was given; the empty string selects the CSV file.
  if (!journal) journal = ReadTraceJournal(cpDirectory, "");
  if (!journalRead()) return std::nullopt;
  const RollnumRecord& record = trace.chip.record;
  trace.journalSource = journal->source;
  trace.journalRecords = journal->records.size();
  trace.history = CodeHistory(journal->records, record.rollnum, ChipSyncCodes{record.sync4, record.sync3});
  return trace;
}

}  // namespace quillon::ui
