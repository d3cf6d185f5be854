/*
 * Turns a status already read from the database into text for the terminal, without any query of
 * its own. The range comes first, then one line per station, built by regrouping the flat list of
 * station and state counts.
 */
#include "codedb/code_store_report.h"

#include <map>

#include "platform/printable_text.h"
#include "platform/text_format.h"

namespace quillon {

std::string FormatCodeStoreStatus(const std::string& server, const CodeStoreStatus& status) {
  constexpr CodeState kStates[] = {CodeState::Reserved, CodeState::Passed, CodeState::Failed, CodeState::Interrupted,
                                   CodeState::GivenBack};
  std::string text = "database: " + server + "\n";
  text += StrFormat("schema version: %d\n", status.schemaVersion);
  const CodeRange& range = status.range;
  text += StrFormat("range: [%08X, %08X], record address: %04X\n", range.min, range.max, range.recordAddress);
  // next is one past max once the last code has been taken, so there is no code to print.
  if (range.next > range.max) {
    text += "next: none (the range is used up)\n";
  } else {
    // Counts next itself as left: with max 1FF and next 180 in hex, 200 - 180 leaves 128 codes.
    // The 64-bit sum keeps a max of FFFFFFFF from wrapping to 0.
    text += StrFormat("next: %08llX, codes left: %llu\n", static_cast<unsigned long long>(range.next),
                      static_cast<unsigned long long>(std::uint64_t{range.max} + 1 - range.next));
  }
  text += StrFormat("given back, taken first by the next reservations: %llu\n",
                    static_cast<unsigned long long>(status.givenBackWaiting));
  // The map puts the stations in name order, whatever order the counts arrive in.
  std::map<std::string, std::map<CodeState, std::uint64_t>> byStation;
  for (const StationStateCount& count : status.counts) byStation[count.station][count.state] += count.count;
  text += StrFormat("stations: %zu\n", byStation.size());
  for (const auto& [station, counts] : byStation) {
    // A name is whatever a station called itself: escaped, so that it cannot forge a line or work the terminal.
    text += "  " + PrintableText(station) + ":";
    const char* separator = " ";
    // Goes through the fixed list rather than the counts found, so each station shows the same
    // columns, with 0 for a missing state.
    for (CodeState state : kStates) {
      const auto found = counts.find(state);
      text += StrFormat("%s%s %llu", separator, CodeStateName(state),
                        static_cast<unsigned long long>(found == counts.end() ? 0 : found->second));
      separator = ", ";
    }
    text += "\n";
  }
  return text;
}

}  // namespace quillon
