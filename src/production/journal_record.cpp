/*
 * Builds journal records and converts them to and from CSV lines. FormatJournalLine and
 * ParseJournalLine mirror each other: both go by column position, and each field helper on the
 * writing side has a counterpart that reads its output. Parsing is strict, so a line either gives
 * a whole record or nothing. The step list has its own small format inside one CSV field.
 */
#include "production/journal_record.h"

#include <charconv>

#include "platform/station_identity.h"
#include "platform/text_format.h"

namespace quillon {

JournalRecord NewJournalRecord(const LocalDateTime& now, const std::string& idSuffix, const char* kind) {
  JournalRecord record;
  record.time =
      StrFormat("%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
  // Zero padding keeps the time part at 14 digits for four-digit years, so ids of different
  // seconds sort by time as text.
  record.operation = StrFormat("%04d%02d%02d%02d%02d%02d-%ld-%s", now.year, now.month, now.day, now.hour, now.minute,
                               now.second, ProcessId(), idSuffix.c_str());
  record.kind = kind;
  record.station = StationName();
  return record;
}

namespace {

// Line breaks must go even from quoted fields, because ParseJournal cuts the file at each LF
// before any quotes are looked at. The field a,"b is written as "a,""b".
std::string CsvField(std::string_view text) {
  std::string field(text);
  for (char& c : field) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Hex(const std::optional<std::uint32_t>& value, int digits) {
  return value ? StrFormat("%0*X", digits, *value) : std::string();
}

std::string Decimal(const std::optional<std::uint32_t>& value) {
  return value ? StrFormat("%u", *value) : std::string();
}

// Splits a CSV line into fields; nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitCsv(std::string_view line) {
  // Starts with one field, so a line with 15 commas outside quotes gives 16 fields, empty ones
  // included.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Must be tested before the closing quote: a doubled quote stands for one literal quote, and
      // both characters are consumed.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// An empty field is "not known"; anything else must be a whole number in `radix`.
bool ParseNumber(const std::string& text, int radix, std::optional<std::uint32_t>& value) {
  if (text.empty()) {
    value.reset();
    return true;
  }
  std::uint32_t parsed = 0;
  // Takes no sign, blank or 0x prefix, and reports overflow, as for 100000000 in radix 16. The end
  // check below refuses trailing characters such as the x in 12x. `value` stays untouched on
  // failure.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, radix);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

std::string FormatSteps(const std::vector<JournalStep>& steps) {
  std::string text;
  for (const JournalStep& step : steps) {
    if (!text.empty()) text += "; ";
    text += step.name + (step.ok ? "=ok" : "=failed");
  }
  return text;
}

bool ParseSteps(std::string_view text, std::vector<JournalStep>& steps) {
  steps.clear();
  while (!text.empty()) {
    const std::size_t separator = text.find("; ");
    const std::string_view item = text.substr(0, separator);
    // Splits at the last equals sign, so a step name may itself contain one. For "burn=ok;
    // verify=failed" the first round yields burn and leaves "verify=failed" for the second.
    const std::size_t equals = item.rfind('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view state = item.substr(equals + 1);
    if (state != "ok" && state != "failed") return false;
    steps.push_back(JournalStep{std::string(item.substr(0, equals)), state == "ok"});
    text = separator == std::string_view::npos ? std::string_view() : text.substr(separator + 2);
  }
  return true;
}

}  // namespace

// False both for a step that failed and for one that never ran; callers that need the difference
// also ask HasStep. If a name occurs twice, one success is enough.
bool JournalRecord::StepOk(std::string_view name) const {
  for (const JournalStep& step : steps) {
    if (step.name == name && step.ok) return true;
  }
  return false;
}

bool JournalRecord::HasStep(std::string_view name) const {
  for (const JournalStep& step : steps) {
    if (step.name == name) return true;
  }
  return false;
}

// Steps burn=ok, verify=failed, erase=failed give "failed at verify". An empty list counts as
// passed.
std::string VerdictOf(const std::vector<JournalStep>& steps) {
  for (const JournalStep& step : steps) {
    if (!step.ok) return kVerdictFailedAt + step.name;
  }
  return kVerdictPassed;
}

std::string FormatJournalLine(const JournalRecord& record) {
  // This order must match kJournalHeader and the indices in ParseJournalLine; a swap of two text
  // columns would still parse and go unnoticed.
  const std::string fields[kJournalColumns]{
      CsvField(record.time),       CsvField(record.operation),
      CsvField(record.kind),       CsvField(record.station),
      CsvField(record.programmer), CsvField(record.chipModel),
      CsvField(record.chipId),     CsvField(record.imageMd5),
      Hex(record.start, 8),        Decimal(record.length),
      Hex(record.rollnum, 8),      Hex(record.sync4, 8),
      Hex(record.sync3, 6),        CsvField(FormatSteps(record.steps)),
      CsvField(record.verdict),    StrFormat("%llu", static_cast<unsigned long long>(record.durationMs))};
  std::string line;
  for (std::size_t i = 0; i < kJournalColumns; ++i) {
    if (i != 0) line += ',';
    line += fields[i];
  }
  return line + "\r\n";
}

std::optional<JournalRecord> ParseJournalLine(std::string_view line) {
  const auto fields = SplitCsv(line);
  // The count must match exactly, so adding a column makes lines written before it unreadable.
  if (!fields || fields->size() != kJournalColumns) return std::nullopt;
  const std::vector<std::string>& f = *fields;
  JournalRecord record;
  record.time = f[0];
  record.operation = f[1];
  record.kind = f[2];
  record.station = f[3];
  record.programmer = f[4];
  record.chipModel = f[5];
  record.chipId = f[6];
  record.imageMd5 = f[7];
  if (!ParseNumber(f[8], 16, record.start) || !ParseNumber(f[9], 10, record.length) ||
      !ParseNumber(f[10], 16, record.rollnum) || !ParseNumber(f[11], 16, record.sync4) ||
      !ParseNumber(f[12], 16, record.sync3) || !ParseSteps(f[13], record.steps)) {
    return std::nullopt;
  }
  record.verdict = f[14];
  std::optional<std::uint32_t> duration;
  // Operation and verdict are required, since other code groups lines by the one and judges them
  // by the other. An empty duration is accepted and read as 0.
  if (record.operation.empty() || record.verdict.empty() || !ParseNumber(f[15], 10, duration)) return std::nullopt;
  record.durationMs = duration.value_or(0);
  return record;
}

}  // namespace quillon
