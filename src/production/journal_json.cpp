/*
 * Turns one journal record into a single JSON object, building the text by hand from small helpers
 * that quote strings and format optional numbers.
 */
#include "production/journal_json.h"

#include "platform/text_format.h"

namespace quillon {

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 80 up would be negative and pass the
    // control-character test below; the cast prevents that.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += StrFormat("\\u%04x", byte);
    } else {
      out += c;  // UTF-8 passes through as it is
    }
  }
  return out + "\"";
}

// Pads with zeros to `digits`: 1A2B with 8 digits gives "00001A2B" in quotes. An unknown value
// becomes a bare null, not an empty string.
std::string JsonHex(const std::optional<std::uint32_t>& value, int digits) {
  return value ? JsonString(StrFormat("%0*X", digits, *value)) : "null";
}

}  // namespace

std::string JournalRecordJson(const JournalRecord& record) {
  std::string steps = "[";
  for (const JournalStep& step : record.steps) {
    // The text holds just the opening bracket before the first step, so a comma goes only between
    // steps.
    if (steps.size() > 1) steps += ",";
    steps += "{\"step\":" + JsonString(step.name) + ",\"ok\":" + (step.ok ? "true" : "false") + "}";
  }
  steps += "]";
  // Length and duration are written as plain decimal numbers, unlike the quoted hexadecimal
  // fields.
  return "{\"time\":" + JsonString(record.time) + ",\"operation\":" + JsonString(record.operation) +
         ",\"kind\":" + JsonString(record.kind) + ",\"station\":" + JsonString(record.station) +
         ",\"programmer\":" + JsonString(record.programmer) + ",\"chip_model\":" + JsonString(record.chipModel) +
         ",\"chip_id\":" + JsonString(record.chipId) + ",\"image_md5\":" + JsonString(record.imageMd5) +
         ",\"start\":" + JsonHex(record.start, 8) +
         ",\"length\":" + (record.length ? StrFormat("%u", *record.length) : std::string("null")) +
         ",\"rolling_code\":" + JsonHex(record.rollnum, 8) + ",\"sync4\":" + JsonHex(record.sync4, 8) +
         ",\"sync3\":" + JsonHex(record.sync3, 6) + ",\"steps\":" + steps +
         ",\"verdict\":" + JsonString(record.verdict) +
         ",\"duration_ms\":" + StrFormat("%llu", static_cast<unsigned long long>(record.durationMs)) + "}";
}

}  // namespace quillon
