#include "production/journal_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/text_format.h"

namespace quillon {

namespace {

CodeUse UseOf(const JournalRecord& record, const std::string& verdict) {
  return CodeUse{*record.rollnum, record.operation, record.time, record.station, verdict};
}

// A final line whose chip received the record (the record transfer ran, whatever its outcome).
bool StampedAChip(const JournalRecord& record) { return !record.Reserved() && record.HasStep(kStepRecord); }

void AppendUses(std::string& text, const char* title, const std::vector<CodeUse>& uses) {
  text += StrFormat("%s: %zu\n", title, uses.size());
  for (const CodeUse& use : uses) {
    text += StrFormat("  %08X  %s  %s  %s  %s\n", use.code, use.time.c_str(), use.station.c_str(),
                      use.operation.c_str(), use.verdict.c_str());
  }
}

// The codes from `min` up to below `next` that no line names. A code the file handed out with no line at all was
// taken by a station that stopped (or could not write its journal) before its reservation line: a chip may carry
// it, so each one is named, not only counted.
std::vector<CodeSpan> UnrecordedSpans(const std::set<std::uint32_t>& seen, std::uint32_t min, std::uint64_t next) {
  std::vector<CodeSpan> spans;
  std::uint64_t from = min;
  for (auto it = seen.lower_bound(min); from < next; ++it) {
    const std::uint64_t upTo = it == seen.end() ? next : std::min<std::uint64_t>(*it, next);
    if (upTo > from) spans.push_back(CodeSpan{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(upTo - 1)});
    if (it == seen.end()) break;
    from = std::uint64_t{*it} + 1;
  }
  return spans;
}

}  // namespace

std::vector<const JournalRecord*> InterruptedReservations(const std::vector<JournalRecord>& records) {
  std::set<std::string> finished;
  for (const JournalRecord& record : records) {
    if (!record.Reserved()) finished.insert(record.operation);
  }
  std::vector<const JournalRecord*> interrupted;
  for (const JournalRecord& record : records) {
    if (record.Reserved() && finished.count(record.operation) == 0) interrupted.push_back(&record);
  }
  return interrupted;
}

JournalCheck CheckJournal(const std::vector<JournalRecord>& records, const CodeRangeState& file) {
  JournalCheck check;
  // The last final line of each operation is its verdict; earlier ones were written on the way.
  std::map<std::string, std::size_t> lastFinal;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].Reserved()) lastFinal[records[i].operation] = i;
  }
  // The last thing that happened to each code: given back, or used (reserved, stamped).
  std::map<std::uint32_t, bool> lastEventGaveBack;
  std::map<std::uint32_t, std::vector<CodeUse>> passedByCode;
  std::set<std::uint32_t> recordVerified;  // codes whose record a passed verify compared
  std::set<std::uint32_t> seen;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const JournalRecord& record = records[i];
    if (!record.rollnum) continue;
    const std::uint32_t code = *record.rollnum;
    seen.insert(code);
    if (record.verdict == kVerdictSkipped) {
      lastEventGaveBack[code] = true;
      check.skipped.push_back(UseOf(record, record.verdict));
      continue;
    }
    if (record.Reserved()) {
      lastEventGaveBack[code] = false;
      continue;
    }
    if (lastFinal[record.operation] != i) continue;
    if (record.Passed() && record.StepOk(kStepRecordVerify)) recordVerified.insert(code);
    if (!StampedAChip(record)) {
      // A code given back before any byte of its record was sent (the image transfer failed): no chip carries it.
      if (record.StepOk(kStepGiveBack)) {
        lastEventGaveBack[code] = true;
        check.givenBack.push_back(UseOf(record, record.verdict));
      }
      continue;
    }
    const bool gaveBack = record.StepOk(kStepGiveBack);
    lastEventGaveBack[code] = gaveBack;
    if (record.Passed()) {
      passedByCode[code].push_back(UseOf(record, record.verdict));
    } else if (gaveBack) {
      check.givenBack.push_back(UseOf(record, record.verdict));
    } else {
      check.failed.push_back(UseOf(record, record.verdict));
    }
  }
  for (const JournalRecord* record : InterruptedReservations(records)) {
    if (record->rollnum) check.interrupted.push_back(UseOf(*record, kVerdictInterrupted));
  }
  for (const auto& [code, uses] : passedByCode) {
    check.passedChips += uses.size();
    if (uses.size() > 1) {
      check.duplicates.push_back(code);
      check.duplicateUses.insert(check.duplicateUses.end(), uses.begin(), uses.end());
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const JournalRecord& record = records[i];
    if (!record.rollnum || record.Reserved() || lastFinal[record.operation] != i || !record.Passed() ||
        !StampedAChip(record)) {
      continue;
    }
    if (!record.StepOk(kStepRecordVerify) && recordVerified.count(*record.rollnum) == 0) {
      check.unverified.push_back(UseOf(record, record.verdict));
    }
  }
  for (const auto& [code, gaveBack] : lastEventGaveBack) {
    if (!gaveBack) check.highestUsed = code;  // the map is ordered: the last one kept is the highest
  }
  // The file must hand out codes above every code a chip may carry. A range used up to its very top leaves
  // "Next rollnum" wrapped below Rollnum min; it still lies beyond them.
  const std::uint64_t next = (file.nextRollnum < file.rollnumMin && file.rollnumMax == 0xFFFFFFFFU)
                                 ? 0x100000000ULL
                                 : std::uint64_t{file.nextRollnum};
  check.fileBehind = check.highestUsed && std::uint64_t{*check.highestUsed} >= next;
  if (next > file.rollnumMin) {
    const std::uint64_t below = next - file.rollnumMin;
    const auto firstAbove = seen.lower_bound(file.rollnumMin);
    const std::uint64_t recorded = static_cast<std::uint64_t>(
        std::count_if(firstAbove, seen.end(), [next](std::uint32_t code) { return std::uint64_t{code} < next; }));
    check.unrecorded = below - recorded;
    check.unrecordedSpans = UnrecordedSpans(seen, file.rollnumMin, next);
  }
  return check;
}

std::string FormatJournalCheck(const JournalCheck& check, const CodeRangeState& file) {
  std::string text;
  text += StrFormat("range: [%08X, %08X], Next rollnum: %08X\n", file.rollnumMin, file.rollnumMax, file.nextRollnum);
  text += StrFormat("passed chips with a rolling code: %zu\n", check.passedChips);
  AppendUses(text, "codes on more than one passed chip", check.duplicateUses);
  AppendUses(text, "passed chips whose record was never verified", check.unverified);
  AppendUses(text, "codes reserved by an operation that never finished (interrupted, skipped)", check.interrupted);
  AppendUses(text, "codes on failed chips (used up)", check.failed);
  AppendUses(text, "codes given back (no chip carries them)", check.givenBack);
  AppendUses(text, "codes given back and left unused at the end of a gang run (skipped)", check.skipped);
  text += StrFormat("codes below Next rollnum without any record: %llu\n",
                    static_cast<unsigned long long>(check.unrecorded));
  for (const CodeSpan& span : check.unrecordedSpans) {
    if (span.first == span.last) {
      text += StrFormat("  %08X\n", span.first);
    } else {
      text += StrFormat("  %08X-%08X (%llu codes)\n", span.first, span.last,
                        static_cast<unsigned long long>(std::uint64_t{span.last} - span.first + 1));
    }
  }
  if (check.highestUsed) {
    text += StrFormat("highest code a chip may carry: %08X; Next rollnum lies beyond it: %s\n", *check.highestUsed,
                      check.fileBehind ? "NO" : "yes");
  } else {
    text += "no code in the journal\n";
  }
  text += check.Ok() ? "result: ok\n" : "result: FAILED\n";
  return text;
}

}  // namespace quillon
