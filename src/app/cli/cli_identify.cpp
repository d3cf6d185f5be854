/*
 * Traces the chip in the box by looking up its rolling code in a production journal. The arguments
 * become a request, which decides whether the journal comes from the database or the CP directory;
 * the chip's record is read through a workbench, and the matching operations are printed. Both
 * sources are turned into the same IdentifyJournal, so the lookup and the report don't depend on
 * where the records came from. The exit status follows from the history, not from the read alone.
 */
#include "app/cli/cli_identify.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_boxes.h"
#include "app/cli/cli_cp_options.h"
#include "app/cli/cli_workbench.h"
#include "operations/chip_record_read.h"
#include "operations/chip_type.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/printable_text.h"
#include "platform/text_format.h"
#include "production/code_history.h"
#include "production/journal_file.h"

#ifdef QUILLON_CODE_DATABASE
#include "app/cli/cli_db_options.h"
#include "codedb/code_store.h"
#include "codedb/ledger_journal.h"
#endif

namespace quillon::cli {

namespace {

constexpr const char* kIdentifyUsage =
#ifdef QUILLON_CODE_DATABASE
    "usage: identify [--cp DIR] [--chip MODEL] [--code-page NAME] [--db URL [--db-password-file FILE]] "
#else
    "usage: identify [--cp DIR] [--chip MODEL] [--code-page NAME] "
#endif
    "[--emulate DIR]... [--box ID] [--trace] [--yes]";

// In builds with the code database, db is set whenever ReadIdentifyRequest succeeds, so the
// command may dereference it without a test.
struct IdentifyRequest {
  CpOptions cp;
  std::optional<std::string> chip;
#ifdef QUILLON_CODE_DATABASE
  std::optional<DbOptions> db;
#endif
};

std::optional<IdentifyRequest> ReadIdentifyRequest(const CommandArgs& args, std::string& error) {
  IdentifyRequest request;
  // Without the code database the words are read as given, so --db is refused as an unknown
  // option. With it, they are replaced by what TakeDbOptions left over.
  CommandArgs words = args;
#ifdef QUILLON_CODE_DATABASE
  request.db = TakeDbOptions(args, error);
  if (!request.db) return std::nullopt;
  words = request.db->rest;
  // TakeDbOptions also accepts --station, which means nothing for a trace, so it is refused here
  // as if it were unknown.
  if (request.db->station) {
    error = "unknown option: --station";
    return std::nullopt;
  }
#endif
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word != "--cp" && word != "--chip" && word != "--code-page") {
      error = word.starts_with("-") ? "unknown option: " + word : "unexpected argument: " + word;
      return std::nullopt;
    }
    const auto value = OptionValue(words, i, error);
    if (!value) return std::nullopt;
    if (word == "--cp") {
      request.cp.cpDirectory = *value;
    } else if (word == "--code-page") {
      if (!CodePage::IsKnown(*value)) {
        error = "unknown code page: " + *value;
        return std::nullopt;
      }
      request.cp.codePage = *value;
    } else {
      request.chip = ChipTypeEntryNamed(*value);
      if (!request.chip) {
        error = "--chip takes one of " + ChipTypeEntryList() + ", not \"" + *value + "\"";
        return std::nullopt;
      }
    }
  }
  return request;
}

// The journal's records and where they came from (for the report).
struct IdentifyJournal {
  std::string source;
  std::vector<JournalRecord> records;
  std::optional<std::uint16_t> recordAddress;  // the database's, which its stations burn at
};

// The CP directory's journal, or nothing after saying why it cannot be read.
std::optional<IdentifyJournal> ReadCpJournal(const std::filesystem::path& cpDirectory) {
  const std::filesystem::path path = JournalPath(cpDirectory);
  JournalContents contents = ReadJournal(path);
  if (!contents.opened) {
    std::fprintf(stderr, "quillon-cli: identify: cannot read %s: %s\n", Utf8FromPath(path).c_str(),
                 contents.error.c_str());
    return std::nullopt;
  }
  // Problems in the journal don't end the run: they are listed, and the records that could be read
  // are still searched.
  for (const std::string& problem : contents.problems) std::printf("skipped %s\n", problem.c_str());
  // No record address is given, because by the time this journal is read the chip's record has
  // been read already.
  return IdentifyJournal{Utf8FromPath(path), std::move(contents.records), std::nullopt};
}

#ifdef QUILLON_CODE_DATABASE
// The database's reservations as journal lines, with its record address; nothing after saying why they cannot be read.
std::optional<IdentifyJournal> ReadDbJournal(const DbOptions& db) {
  std::string error;
  const auto connection = DbConnectionOf(db, error);
  if (!connection) {
    std::fprintf(stderr, "quillon-cli: identify: %s\n", error.c_str());
    return std::nullopt;
  }
  PgCodeStore store(*connection);
  DbResult<CodeLedger> ledger = store.Ledger();
  if (!ledger.Ok()) {
    std::fprintf(stderr, "quillon-cli: identify: %s\n", ledger.reason.c_str());
    return std::nullopt;
  }
  // The ledger's rows are converted to journal records, so CodeHistory can search them like those
  // of the CP directory.
  return IdentifyJournal{"database " + connection->DisplayName(), LedgerJournal(ledger.value->rows),
                         ledger.value->range.recordAddress};
}
#endif

// The digits are a minimum width filled with zeros: 1F with 4 digits prints as 001F, while a
// longer value is printed in full. A missing value prints as "-", which keeps it apart from zero.
std::string OptionalHex(const std::optional<std::uint32_t>& value, int digits) {
  return value ? StrFormat("%0*X", digits, *value) : std::string("-");
}

// Two steps, the second failed, come out as "a=ok; b=failed"; a record without steps gives "-".
std::string StepsText(const std::vector<JournalStep>& steps) {
  std::string text;
  for (const JournalStep& step : steps) {
    if (!text.empty()) text += "; ";
    text += PrintableText(step.name) + (step.ok ? "=ok" : "=failed");
  }
  return text.empty() ? "-" : text;
}

std::string OrDash(const std::string& text) { return text.empty() ? "-" : PrintableText(text); }

void PrintHistoryEntry(const CodeHistoryEntry& entry) {
  const JournalRecord& record = entry.record;
  std::printf("%s  %s  operation %s\n", OrDash(record.time).c_str(), OrDash(record.kind).c_str(),
              OrDash(record.operation).c_str());
  std::printf("  station %s, box %s\n", OrDash(record.station).c_str(), OrDash(record.programmer).c_str());
  std::printf("  chip model %s, chip id %s\n", OrDash(record.chipModel).c_str(), OrDash(record.chipId).c_str());
  // The temporary strings live until the whole printf call ends, so their c_str() may be passed
  // directly, even from inside the conditional, but must not be kept.
  std::printf("  image md5 %s, start %s, length %s\n", OrDash(record.imageMd5).c_str(),
              OptionalHex(record.start, 4).c_str(), record.length ? std::to_string(*record.length).c_str() : "-");
  std::printf("  sync4 %s, sync3 %s%s\n", OptionalHex(record.sync4, 8).c_str(), OptionalHex(record.sync3, 6).c_str(),
              entry.syncMatches ? "" : "  (other sync codes than the chip's: not this chip)");
  std::printf("  steps: %s\n", StepsText(record.steps).c_str());
  std::printf("  verdict: %s\n", PrintableText(entry.Verdict()).c_str());
}

}  // namespace

// An option added to ReadIdentifyRequest has to be added here and to kIdentifyUsage as well, as
// the three lists are kept by hand.
std::vector<CliOption> IdentifyOptions() {
  std::vector<CliOption> options{{"--cp", "DIR"}, {"--chip", "MODEL"}, {"--code-page", "NAME"}};
#ifdef QUILLON_CODE_DATABASE
  options.insert(options.end(), {{"--db", "URL"}, {"--db-password-file", "FILE"}});
#endif
  return options;
}

int RunIdentifyCommand(CliEnvironment& env, const CommandArgs& args) {
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::printf(
        "%s\nexit status: 0 the chip was traced, 1 blank chip, no matching record or a read failed, 2 usage "
        "error\n",
        kIdentifyUsage);
    return kExitOk;
  }
  std::string error;
  const auto request = ReadIdentifyRequest(args, error);
  if (!request) return UsageError("identify: " + error + "\n" + kIdentifyUsage);
  const std::filesystem::path cpDirectory = CpDirectoryOf(request->cp);

  // The database is read first: its range says where its stations put the record.
  std::optional<IdentifyJournal> journal;
#ifdef QUILLON_CODE_DATABASE
  // An explicit --db wins even next to --cp. Without it, --cp alone selects the directory's
  // journal, and NamesDatabase is asked only when neither was given.
  const bool fromDatabase = request->db->url || (!request->cp.cpDirectory && NamesDatabase(*request->db));
  if (fromDatabase) {
    journal = ReadDbJournal(*request->db);
    // A database that cannot be read ends the command; there is no falling back to the CP
    // directory, whose journal could give a different answer.
    if (!journal) return kExitFailed;
  }
#endif

  // Declared outside the block below, so the transport outlives the workbench that uses it.
  const ChosenTransport chosen = ChooseTransport(env.Options());
  if (!chosen.transport) return chosen.exitStatus;
  ChipRecordRead read;
  {
    CliWorkbench cli(env, *chosen.transport, CodePageOf(request->cp));
    Workbench& bench = cli.Bench();
    bench.Rollnum().SetCpDirectory(cpDirectory);
    if (request->chip) {
      cli.fields.SelectChipTypeEntry(*request->chip);
      // The chip type is selected before the record is read, and a refusal ends the command, so
      // the chip is not read under a type other than the one asked for.
      if (!bench.Device().SelectChipType()) {
        // Flushed by hand so that the log comes before the error message; left to the end of the
        // scope, it would follow it.
        cli.FlushLog();
        std::fprintf(stderr, "quillon-cli: the programmer did not accept the chip type %s; nothing else was done\n",
                     request->chip->c_str());
        return kExitFailed;
      }
    }
    // Tests whether the database gave an address, not its value, so address 0 is used like any
    // other.
    read = journal && journal->recordAddress ? bench.Device().ReadChipRecordAt(*journal->recordAddress)
                                             : bench.Device().ReadChipRecord();
  }  // the operation's log is printed here, before the history

  // Each outcome except Record returns from here, so read.record is used below only when it was
  // filled. A blank chip is a finding and goes to standard output, while the failures go to
  // standard error; all of them exit with 1.
  switch (read.outcome) {
    case ChipRecordOutcome::NoAddress:
      std::fprintf(stderr,
                   "quillon-cli: identify: the CP configuration in %s cannot be read: the record address is not "
                   "known\n",
                   Utf8FromPath(cpDirectory).c_str());
      return kExitFailed;
    case ChipRecordOutcome::Unread:
      std::fprintf(stderr, "quillon-cli: identify: the chip's record at %04X could not be read\n", read.address);
      return kExitFailed;
    case ChipRecordOutcome::Blank:
      std::printf("chip record at %04X: blank, the chip carries no rolling code\nresult: blank chip\n", read.address);
      return kExitFailed;
    case ChipRecordOutcome::Record:
      break;
  }
  const RollnumRecord& record = read.record;
  std::printf("chip record at %04X: rolling code %08X, sync4 %08X, sync3 %06X\n", read.address, record.rollnum,
              record.sync4, record.sync3);

  // The CP journal is opened only now, so a blank or unreadable chip is reported even if that
  // journal is missing.
  if (!journal) journal = ReadCpJournal(cpDirectory);
  if (!journal) return kExitFailed;
  std::printf("journal: %s: %zu records\n", PrintableText(journal->source).c_str(), journal->records.size());

  const std::vector<CodeHistoryEntry> history =
      CodeHistory(journal->records, record.rollnum, ChipSyncCodes{record.sync4, record.sync3});
  std::printf("history of rolling code %08X: %zu operations\n", record.rollnum, history.size());
  for (const CodeHistoryEntry& entry : history) PrintHistoryEntry(entry);
  // Listed operations are not enough for a trace: if two are printed and both carry other sync
  // codes than the chip's, the result is still no match and the exit status is 1.
  const bool traced = HistoryTracesChip(history);
  std::printf("result: %s\n", traced ? "traced" : "no journal record matches this chip");
  return traced ? kExitOk : kExitFailed;
}

}  // namespace quillon::cli
