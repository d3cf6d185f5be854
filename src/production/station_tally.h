#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "production/journal_record.h"
#include "platform/text_catalog.h"

// The station's tally of chips for the shift in progress, as the window shows it beside the rolling-code group. It
// counts chips, not clicks: an operation counts only when it reached a chip (wrote to it, or checked it with a verify
// or a self test), so a burn refused before anything was written (the chip cannot take the image, holds it already,
// or could not be read) counts nothing. A burn that was never verified is counted apart from the verified chips,
// and a verify that follows it on the same box, over the same range and code, is that chip's verify: the chip moves
// from "unverified" to good or bad instead of being counted twice.
//
// A shift begins every day at the same local time (00:00 unless the setting "ShiftStart" says otherwise, as
// "hh:mm") and lasts until that time the next day. The same rules count the operations as they end and, after a
// restart, the final journal lines of this station since the shift began, so a restart loses nothing.
namespace quillon {

struct ProductionTally {
  unsigned passed = 0;       // chips verified good
  unsigned failed = 0;       // chips that failed a step
  unsigned unverified = 0;   // chips burnt without a verify
  unsigned interrupted = 0;  // codes this station reserved in an operation that never finished (the whole journal)
};

// "本站：合格 3  不合格 1  中断 0  未校验 2", as the window shows the tally.
std::string ProductionTallyText(const ProductionTally& tally, const TextCatalog& texts);

// A journal time, "YYYY-MM-DD hh:mm:ss"; nothing for any other text.
[[nodiscard]] std::optional<LocalDateTime> ParseJournalTime(std::string_view text);

// True when `verify` checks again the chip of the unverified `burn` on the same box: the same range, chip id and
// code, and the same image unless a code was stamped (the burn's digest leaves the record area blank, the verify's
// includes the record).
bool VerifiesBurn(const JournalRecord& verify, const JournalRecord& burn);

// How one operation counts.
enum class ChipCount { None, Passed, Failed, Unverified };

// The rule above, over one final journal line (a reserved line counts nothing).
ChipCount ChipCountOf(const JournalRecord& record);

// The setting that names the shift's daily start, "hh:mm".
inline constexpr const char* kSettingShiftStart = "ShiftStart";

// Minutes after midnight of "hh:mm" (00:00 to 23:59); nothing for any other text.
[[nodiscard]] std::optional<int> ParseShiftStart(std::string_view text);

// When the shift that holds `time` began, as journal times are written ("YYYY-MM-DD hh:mm:ss"), so that the two
// compare as text.
std::string ShiftBeginningAt(const LocalDateTime& time, int shiftStartMinutes);

class StationTally {
 public:
  explicit StationTally(int shiftStartMinutes = 0) : shiftStartMinutes_(shiftStartMinutes) {}

  const ProductionTally& Counts() const { return counts_; }
  // Counts the final line of one operation (its time, box, steps and verdict), in the order the operations ended.
  // A line of a later shift starts that shift's counts; a line of an earlier shift counts nothing. Returns what it
  // counted.
  ChipCount Count(const JournalRecord& record);
  // A chip whose operation was counted elsewhere (a gang's box), at `now`.
  void CountChip(ChipCount count, const LocalDateTime& now);
  // Forgets every count and starts the shift that holds `now`; the interrupted codes are kept.
  void StartShiftAt(const LocalDateTime& now);
  void SetInterrupted(unsigned interrupted) { counts_.interrupted = interrupted; }

 private:
  // False when `shift` began before the one counted; a later one restarts the counts.
  [[nodiscard]] bool EnterShift(const std::string& shift);
  void Add(ChipCount count);

  int shiftStartMinutes_ = 0;
  std::string shift_;  // when the shift counted began; empty before anything was counted
  ProductionTally counts_;
  // Per box: the burn counted last as unverified, while no other operation of that box was counted after it.
  std::map<std::string, JournalRecord> unverifiedBurns_;
};

// The tally of `station` for the shift that holds `now`, from the journal's records (in file order): the final line
// of each operation that began in the shift, and every reservation of the station that no final line follows.
StationTally TallyFromJournal(const std::vector<JournalRecord>& records, const std::string& station,
                              const LocalDateTime& now, int shiftStartMinutes);

}  // namespace quillon
