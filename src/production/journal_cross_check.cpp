/*
 * Finds rolling codes that clash across several journals and formats the findings as text.
 * UsedCodes first reduces each place to the codes it still holds; these are then regrouped by
 * code, so that all holders of one code can be compared together. An optional owner range adds a
 * second test, against codes that are about to be handed out again.
 */
#include "production/journal_cross_check.h"

#include <map>
#include <set>

#include "platform/text_format.h"
#include "production/journal_code_index.h"

namespace quillon {

namespace {

std::string PlaceLine(const std::string& place, const CodeUse& use) {
  return StrFormat("%s: %s  %s  %s  %s", place.c_str(), use.time.c_str(), use.station.c_str(), use.operation.c_str(),
                   use.verdict.c_str());
}

}  // namespace

CrossCheck CrossCheckJournals(const std::vector<JournalPlace>& places, const std::optional<OwnedRange>& owner) {
  struct PlacedUse {
    std::size_t place = 0;
    CodeUse use;
  };
  std::map<std::uint32_t, std::vector<PlacedUse>> byCode;
  for (std::size_t place = 0; place < places.size(); ++place) {
    // UsedCodes gives one use per code, the latest, so a place adds at most one entry to a code.
    for (const auto& [code, use] : UsedCodes(places[place].records)) byCode[code].push_back(PlacedUse{place, use});
  }
  // Codes the owner ever recorded: one it recorded but holds no more was given back and goes out again first.
  std::set<std::uint32_t> ownerRecorded;
  // An owner's `place` must be a valid index into `places`.
  if (owner) {
    for (const JournalRecord& record : places[owner->place].records) {
      if (record.rollnum) ownerRecorded.insert(*record.rollnum);
    }
  }
  CrossCheck check;
  for (const auto& [code, uses] : byCode) {
    std::set<std::string> operations;
    bool ownerUsed = false;
    for (const PlacedUse& placed : uses) {
      operations.insert(placed.use.operation);
      ownerUsed = ownerUsed || (owner && placed.place == owner->place);
    }
    // With a range of 100 to 1FF and next 150, a station's code 160 clashes if the owner does not
    // hold it; 120 clashes only if the owner's records name it. Being 64 bits wide, `next` can
    // also lie past FFFFFFFF, when no code is still to come.
    const bool handedOutAgain = owner && !ownerUsed && owner->rollnumMin <= code && code <= owner->rollnumMax &&
                                (std::uint64_t{code} >= owner->next || ownerRecorded.count(code) != 0);
    if (operations.size() < 2 && !handedOutAgain) continue;
    CodeClash clash{code, {}};
    for (const PlacedUse& placed : uses) clash.places.push_back(PlaceLine(places[placed.place].name, placed.use));
    if (handedOutAgain) {
      clash.places.push_back(StrFormat("%s: not used (next code %08llX, or given back): it will hand this code out",
                                       places[owner->place].name.c_str(),
                                       static_cast<unsigned long long>(owner->next)));
    }
    check.clashes.push_back(std::move(clash));
  }
  return check;
}

std::string FormatCrossCheck(const CrossCheck& check) {
  std::string text = StrFormat("codes used in more than one place: %zu\n", check.clashes.size());
  for (const CodeClash& clash : check.clashes) {
    text += StrFormat("  %08X\n", clash.code);
    for (const std::string& place : clash.places) text += "    " + place + "\n";
  }
  text += check.Ok() ? "cross-check: ok\n" : "cross-check: FAILED\n";
  return text;
}

}  // namespace quillon
