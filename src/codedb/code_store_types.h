#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the code database holds and hands out, independent of how it is reached.
namespace quillon {

// The life of one reservation: reserved until the station says how the chip ended. A code given back after a failed
// verify is taken again by the next reservation anywhere; an interrupted one (its station stopped while it held the
// code) is never handed out again, since the chip may carry it.
enum class CodeState { Reserved, Passed, Failed, Interrupted, GivenBack };

// The state's name as the database stores and reports print it: "reserved", "passed", "failed", "interrupted",
// "given back".
const char* CodeStateName(CodeState state);
[[nodiscard]] std::optional<CodeState> CodeStateFromName(const std::string& name);

// The one code range of a line. `next` may lie one beyond `max` (the range is used up), hence 64 bits.
struct CodeRange {
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  std::uint64_t next = 0;
  std::uint16_t recordAddress = 0;  // where in chip memory the rolling-code record goes
};

// Who asks for a code, recorded with it.
struct CodeHolder {
  std::string station;    // host name
  std::string box;        // the programmer box: device path or the emulated box's folder
  std::string operation;  // the journal's operation id
  std::string kind;       // "auto", "burn", ...
  std::string chipId;     // when known at reservation time
  std::string imageMd5;
};

struct CodeReservation {
  std::int64_t id = 0;  // the reservation's row: pass it to MarkPassed, MarkFailed, GiveBack
  std::uint32_t code = 0;
  std::uint16_t recordAddress = 0;
};

// How the chip that received a code ended.
struct ChipResult {
  std::string chipId;    // empty: keep what the reservation recorded
  std::string imageMd5;  // empty: keep what the reservation recorded
  std::optional<std::uint32_t> sync4;
  std::optional<std::uint32_t> sync3;
  std::string failedStep;  // for a failed chip: the first step that failed ("record", "verify", ...)
};

// One reservation as stored.
struct ReservationRow {
  std::int64_t id = 0;
  std::uint32_t code = 0;
  std::string station;
  std::string box;
  std::string operation;
  std::string kind;
  std::string chipId;
  std::string imageMd5;
  std::optional<std::uint32_t> sync4;
  std::optional<std::uint32_t> sync3;
  CodeState state = CodeState::Reserved;
  std::string failedStep;
  bool reissued = false;         // a given-back code that a later reservation took again
  std::string reservedAt;        // "YYYY-MM-DD hh:mm:ss", the server's time zone
  std::uint64_t durationMs = 0;  // reservation to its end (0 while reserved)
};

struct StationStateCount {
  std::string station;
  CodeState state = CodeState::Reserved;
  std::uint64_t count = 0;
};

struct CodeStoreStatus {
  int schemaVersion = 0;
  CodeRange range;
  std::uint64_t givenBackWaiting = 0;     // given-back codes the next reservations take first
  std::vector<StationStateCount> counts;  // by station, then state
};

struct CodeLedger {
  CodeRange range;
  std::vector<ReservationRow> rows;  // in the order the reservations were made
};

// The outcome of one call: a value, or the reason it failed (English, names the server without its password).
template <typename T>
struct [[nodiscard]] DbResult {
  std::optional<T> value;
  std::string reason;

  bool Ok() const { return value.has_value(); }
  static DbResult Fail(std::string why) { return DbResult{std::nullopt, std::move(why)}; }
};

// A call whose success carries nothing.
struct DbDone {};

}  // namespace quillon
