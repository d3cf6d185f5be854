/*
 * Turns journal records into one station's production counts for the running shift. ChipCountOf
 * decides whether an operation made a chip and how it ended; StationTally finds the shift from the
 * record's time, starts anew when a later one begins, and takes back an unverified burn when its
 * verify follows. TallyFromJournal replays a journal through the same Count, so the records must
 * come in journal order. Shifts are kept as zero-padded text, which makes text order time order.
 */
#include "production/station_tally.h"

#include <charconv>
#include <chrono>

#include "platform/text_format.h"
#include "production/journal_check.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

// The kinds of operation that make a chip: the others (erase, the single commands) prepare or service one.
constexpr std::string_view kKindsCounted[] = {"burn", "verify", "auto"};

// Decimal digits only (no sign, no blank), as times are written.
std::optional<int> Digits(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The conversion stops at the first character that is no digit, so comparing `end` refuses text
  // such as "1x", which would otherwise give 1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<LocalDateTime> ParseJournalTime(std::string_view text) {
  // The length test comes first, so the fixed positions can be read. Only the layout is checked
  // here, not ranges: ParseSinceTime tests the date and the clock itself.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = Digits(text.substr(0, 4));
  const auto month = Digits(text.substr(5, 2));
  const auto day = Digits(text.substr(8, 2));
  const auto hour = Digits(text.substr(11, 2));
  const auto minute = Digits(text.substr(14, 2));
  const auto second = Digits(text.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  return LocalDateTime{*year, *month, *day, *hour, *minute, *second};
}

// The rolling codes must be equal or both absent. The image's MD5 decides only when the burn had
// no rolling code.
bool VerifiesBurn(const JournalRecord& verify, const JournalRecord& burn) {
  return verify.start == burn.start && verify.length == burn.length && verify.chipId == burn.chipId &&
         verify.rollnum == burn.rollnum && (burn.rollnum.has_value() || verify.imageMd5 == burn.imageMd5);
}

// A translation must keep the four numbers in this order: passed, failed, interrupted, unverified.
std::string ProductionTallyText(const ProductionTally& tally, const TextCatalog& texts) {
  return StrFormat(texts.Tr("本站：合格 %u  不合格 %u  中断 %u  未校验 %u"), tally.passed, tally.failed,
                   tally.interrupted, tally.unverified);
}

// A burn whose only step is the check counts as nothing, and so does a record without steps. One
// that failed after reaching the chip is Failed, whether or not it has a verify step.
ChipCount ChipCountOf(const JournalRecord& record) {
  if (record.Reserved()) return ChipCount::None;
  bool counted = false;
  for (const std::string_view kind : kKindsCounted) counted = counted || record.kind == kind;
  if (!counted) return ChipCount::None;
  // The check before a burn only reads: when it refused, nothing reached the chip.
  bool reached = false;
  for (const JournalStep& step : record.steps) reached = reached || step.name != kStepCheck;
  if (!reached) return ChipCount::None;
  if (!record.Passed()) return ChipCount::Failed;
  return record.HasStep(kStepVerify) ? ChipCount::Passed : ChipCount::Unverified;
}

std::optional<int> ParseShiftStart(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  const auto hour = Digits(text.substr(0, 2));
  const auto minute = Digits(text.substr(3, 2));
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return *hour * 60 + *minute;
}

// With a start of 480 (08:00), 02:15 on the first of a month is minute 135, so the shift began at
// 08:00 on the last day of the month before; sys_days carries the step across months.
std::string ShiftBeginningAt(const LocalDateTime& time, int shiftStartMinutes) {
  using namespace std::chrono;
  sys_days date = sys_days(
      year_month_day(year(time.year), month(static_cast<unsigned>(time.month)), day(static_cast<unsigned>(time.day))));
  // Before the day's start the shift that began the day before still runs.
  if (time.hour * 60 + time.minute < shiftStartMinutes) date -= days(1);
  const year_month_day began(date);
  return StrFormat("%04d-%02u-%02u %02d:%02d:00", static_cast<int>(began.year()), static_cast<unsigned>(began.month()),
                   static_cast<unsigned>(began.day()), shiftStartMinutes / 60, shiftStartMinutes % 60);
}

bool StationTally::EnterShift(const std::string& shift) {
  if (shift < shift_) return false;
  if (shift > shift_) {
    const unsigned interrupted = counts_.interrupted;
    counts_ = ProductionTally{};
    // The interrupted count is set from the whole journal by TallyFromJournal, not per shift, so
    // it outlives the reset.
    counts_.interrupted = interrupted;
    // Must go with the counts: a verify matching a burn of the old shift would otherwise decrement
    // an unsigned counter that is zero again.
    unverifiedBurns_.clear();
    shift_ = shift;
  }
  return true;
}

void StationTally::StartShiftAt(const LocalDateTime& now) {
  shift_.clear();
  // With no shift counted, every shift is a later one: entering it cannot be refused.
  static_cast<void>(EnterShift(ShiftBeginningAt(now, shiftStartMinutes_)));
}

void StationTally::Add(ChipCount count) {
  switch (count) {
    case ChipCount::None:
      break;
    case ChipCount::Passed:
      ++counts_.passed;
      break;
    case ChipCount::Failed:
      ++counts_.failed;
      break;
    case ChipCount::Unverified:
      ++counts_.unverified;
      break;
  }
}

ChipCount StationTally::Count(const JournalRecord& record) {
  const ChipCount count = ChipCountOf(record);
  if (count == ChipCount::None) return count;
  const std::optional<LocalDateTime> time = ParseJournalTime(record.time);
  if (time && !EnterShift(ShiftBeginningAt(*time, shiftStartMinutes_))) return ChipCount::None;
  const auto burn = unverifiedBurns_.find(record.programmer);
  // Decided before the erase below, which invalidates `burn`. An unverified burn followed by its
  // passed verify moves one chip from unverified to passed; any other counted operation on that
  // box just ends the wait.
  const bool verifiesBurn =
      burn != unverifiedBurns_.end() && record.kind == "verify" && VerifiesBurn(record, burn->second);
  if (burn != unverifiedBurns_.end()) unverifiedBurns_.erase(burn);
  if (verifiesBurn) --counts_.unverified;
  Add(count);
  if (count == ChipCount::Unverified) unverifiedBurns_.insert_or_assign(record.programmer, record);
  return count;
}

void StationTally::CountChip(ChipCount count, const LocalDateTime& now) {
  if (EnterShift(ShiftBeginningAt(now, shiftStartMinutes_))) Add(count);
}

StationTally TallyFromJournal(const std::vector<JournalRecord>& records, const std::string& station,
                              const LocalDateTime& now, int shiftStartMinutes) {
  StationTally tally(shiftStartMinutes);
  tally.StartShiftAt(now);
  // An operation may write more than one final line (the automatic sequence's give-back); its last one counts.
  std::map<std::string, std::size_t> lastFinal;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].Reserved()) lastFinal[records[i].operation] = i;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const JournalRecord& record = records[i];
    if (record.station == station && !record.Reserved() && lastFinal[record.operation] == i) tally.Count(record);
  }
  unsigned interrupted = 0;
  // Looks at the whole journal, so reservations left open in earlier shifts count as well.
  for (const JournalRecord* record : InterruptedReservations(records)) {
    if (record->station == station) ++interrupted;
  }
  tally.SetInterrupted(interrupted);
  return tally;
}

}  // namespace quillon
