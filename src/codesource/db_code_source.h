#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "codedb/code_store.h"
#include "codedb/db_connection.h"
#include "production/journal_code_index.h"
#include "rollnum/code_source.h"
#include "platform/text_catalog.h"

// The code database as the code source of one station (every box of it shares one object and one connection).
// The range, the next code and the record address come from the database; the sync codes of a code still come from
// the code lists of the box's CP directory, like every other setting. Nothing waits in this process: a code given
// back goes back to the database, where the next reservation of any station takes it.
//
// When the server cannot be reached or refuses, the burn refuses before anything is sent, naming the server
// without its password; the next chip connects again. The files are never used instead.
//
// The fate of a chip that the server could not be told (the connection dropped after the reservation) is kept
// here and sent again before the next chip of any box, or, by a run that ends after its chips, before it ends
// (SendUnsettled); a station that stops before it could leaves the code "reserved", and its next start marks it
// interrupted, with every other code it still held. What comes of sending it again is said on the log of the box
// asking now: the box that reserved the code runs on another thread (its log has no lock), or its Workbench has
// been built anew since.
//
// The database may hand out a code a chip already carries (restored from an older backup, or pointed at the wrong
// database): every code it reserves is looked up in this station's own production journal (SiteInfo of the box's CP
// directory, where the station writes its lines) before anything is written. A code the journal records as used
// is refused: it is recorded in the database as failed at its reservation, so that no station receives it again,
// and the chip is not burnt. The journal is read whole once and then only what was appended since.
namespace quillon {

class DbCodeSource final : public CodeSource {
 public:
  // `station` is recorded with every code and names this station's codes at its start. A second running process
  // under the same name is refused at its first chip: it would mark this one's live codes interrupted.
  DbCodeSource(DbConnection connection, std::string station);

  bool Refresh(RollnumEngine& box, std::string& refusal) override;
  std::optional<RollnumRecord> Reserve(RollnumEngine& box, const CodeClaim& claim) override;
  void MarkPassed(RollnumEngine& box, const RollnumRecord& record) override;
  void MarkFailed(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override;
  void GiveBack(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) override;
  // Always empty: given-back codes wait in the database.
  std::vector<RollnumRecord> TakeLeftOver() override { return {}; }
  std::vector<RollnumRecord> Outstanding() const override;

  // Sends again, now, every outcome the server missed; what still could not be sent is kept (the next chip tries
  // again) and returned.
  [[nodiscard]] std::vector<UnrecordedOutcome> SendUnsettled() override;
  std::string DisplayName() const override { return ServerName(); }

  // The server as people may see it: the URL without its password.
  std::string ServerName() const { return store_.Connection().DisplayName(); }
  const std::string& Station() const { return station_; }

 private:
  // No box is kept with a code: the box that reserved it may be gone when its outcome is sent again.
  struct Held {
    std::int64_t reservation = 0;
    RollnumRecord record;
  };
  struct Unsettled {
    Held held;
    CodeState state = CodeState::Passed;
    ChipResult result;
  };

  // The station's start, once: it takes its name on the database (refused while a running namesake holds it), then
  // codes it still holds from an earlier, dead run become interrupted. Then the outcomes the server missed are sent
  // again. False, with the refusal for the operator, when the server cannot be used now.
  bool StartAndSettle(RollnumEngine& box, std::string& reason);
  void Settle(RollnumEngine& box, const RollnumRecord& record, CodeState state, const std::string& failedStep);
  // Tells the server; on failure keeps it for later, says so on the log of `box`, the box calling now, and returns
  // false.
  [[nodiscard]] bool Send(const Unsettled& outcome, RollnumEngine& box);
  // The range and next code as the database holds them now, into the engine of `box` and onto its view.
  void TakeUpcoming(RollnumEngine& box, const CodeRange& upcoming);
  DbResult<DbDone> Record(const Unsettled& outcome);
  std::string Unavailable(const std::string& reason, const TextCatalog& texts) const;
  // Why the code just reserved must not reach a chip of `box`, when its station's journal records it as used (or
  // cannot be read); nothing when the journal has no such line or the box's CP directory keeps no journal.
  [[nodiscard]] std::optional<std::string> JournalRefusal(RollnumEngine& box, std::uint32_t code);

  PgCodeStore store_;
  std::string station_;
  mutable std::mutex mutex_;
  bool started_ = false;
  std::map<std::uint32_t, Held> held_;  // by code: reserved, neither marked nor given back yet
  std::vector<Unsettled> unsettled_;
  std::map<std::filesystem::path, JournalCodeIndex> journals_;  // by journal file: the boxes' CP directories
};

}  // namespace quillon
