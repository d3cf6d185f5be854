/*
 * Turns ini text into nested sorted maps and back. Parse pulls logical lines from NextLine, which
 * moves a shared position through the bytes, and files each key under the section last opened.
 * Names are unescaped to serve as map keys, while the file's own spelling of headers and keys is
 * kept beside them for Serialize. Values pass through still escaped, so a caller of SetRawValue
 * must hand over text that is already escaped and quoted.
 */
#include "platform/ini_document.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/ini_text.h"

namespace quillon {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

struct LogicalLine {
  std::string_view text;
  std::size_t equals = std::string_view::npos;  // the first '=' outside quotes, relative to text
};

// The next line as the settings store's reader cuts it: leading blanks and empty lines skipped, a line end inside
// quotes or after '\' kept in the line, a ';' at the line's start making the rest of it a comment and a ';'
// elsewhere outside quotes ending the line early.
std::optional<LogicalLine> NextLine(std::string_view data, std::size_t& pos) {
  // Start marks the first character of the line and moves forward when a comment is skipped; i is
  // one past the character being looked at.
  std::size_t start = pos;
  while (start < data.size() && IsSpace(data[start])) ++start;
  std::size_t equals = std::string_view::npos;
  bool inQuotes = false;
  std::size_t i = start;
  while (i < data.size()) {
    const char c = data[i++];
    if (c == '=') {
      // Only the first '=' counts, so "a=b=c" splits into the key "a" and the value "b=c".
      if (!inQuotes && equals == std::string_view::npos) equals = i - 1;
    } else if (c == '\n' || c == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!inQuotes) {
        // The line end is left unread; the next call skips it as a leading blank.
        --i;
        break;
      }
    } else if (c == '\\') {
      if (i < data.size()) {
        const char escaped = data[i++];
        if (i < data.size()) {
          const char next = data[i];
          // A CR LF pair after '\' is one line end, so its second half must be passed too, or it
          // would end the line.
          if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) ++i;
        }
      }
    } else if (c == '"') {
      inQuotes = !inQuotes;
    } else if (c == ';') {
      if (i == start + 1) {
        while (i < data.size() && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < data.size() && IsSpace(data[i])) ++i;
        // The comment is gone, and the line starts afresh at the next text, with nothing
        // remembered from before.
        start = i;
        equals = std::string_view::npos;
        inQuotes = false;
      } else if (!inQuotes) {
        // The ';' is given back so that the next call finds it at its line's start and drops the
        // comment: "a=1;note" yields "a=1" first, then nothing of "note".
        --i;
        break;
      }
    }
  }
  pos = i;
  // Reached when only blanks or comments were left. A returned line thus has at least one
  // character, which lets Parse call front() and guarantees that its loop advances.
  if (i <= start) return std::nullopt;
  LogicalLine line{data.substr(start, i - start), equals == std::string_view::npos ? equals : equals - start};
  return line;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The section a "[...]" line opens: "General" in any case is the keys outside any section, "%General" a section
// really named so.
std::string SectionName(std::string_view line) {
  // Without a ']' the rest of the line is the name. With one, close - 1 is the length between the
  // brackets: in "[ab]" close is 3 and the name has 2 characters.
  const std::size_t close = line.find(']');
  const std::string_view inside =
      Trimmed(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  if (EqualsIgnoringCase(inside, "general")) return {};
  if (EqualsIgnoringCase(inside, "%general")) return std::string(inside.substr(1));
  return UnescapeIniKey(inside);
}

// The header for a section the file does not spell itself. The '%' form keeps a section named
// "General" apart from the keys outside any section; a section named "%General" cannot collide
// with it, as its '%' is escaped to give "[%25General]".
std::string HeaderFor(const std::string& name) {
  if (name.empty()) return "[General]";
  const std::string escaped = EscapeIniKey(name);
  return EqualsIgnoringCase(escaped, "general") ? "[%General]" : "[" + escaped + "]";
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument document;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string section;
  // Keys before the first section line belong to the unnamed section.
  std::string header = "[General]";
  std::size_t pos = 0;
  while (const std::optional<LogicalLine> line = NextLine(bytes, pos)) {
    if (line->text.front() == '[') {
      section = SectionName(line->text);
      const std::size_t close = line->text.find(']');
      // The spelling in the file is kept up to the ']'; it is rebuilt when the bracket is not
      // closed or the section is the unnamed one.
      header = section.empty() || close == std::string_view::npos ? HeaderFor(section)
                                                                  : std::string(line->text.substr(0, close + 1));
      continue;
    }
    if (line->equals == std::string_view::npos) continue;  // neither a key nor a section: the store skips it too
    std::string_view key = line->text.substr(0, line->equals);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // The section is created only here, when a key arrives, so a header without keys leaves no
    // trace. A repeated key finds its earlier entry and overwrites both spelling and value.
    Entry& entry = document.SectionNamed(section, header).entries[UnescapeIniKey(key)];
    entry.escapedKey = std::string(key);
    entry.raw = std::string(line->text.substr(line->equals + 1));
  }
  return document;
}

// The header counts only when the section is new: a section opened twice keeps its first spelling.
// The reference stays valid while other sections are added, since map nodes do not move.
IniDocument::Section& IniDocument::SectionNamed(const std::string& name, std::string_view header) {
  const auto [found, added] = sections_.try_emplace(name);
  if (added) found->second.header = std::string(header);
  return found->second;
}

std::optional<std::string> IniDocument::RawValue(const std::string& section, const std::string& key) const {
  const auto foundSection = sections_.find(section);
  if (foundSection == sections_.end()) return std::nullopt;
  const auto found = foundSection->second.entries.find(key);
  if (found == foundSection->second.entries.end()) return std::nullopt;
  return found->second.raw;
}

void IniDocument::SetRawValue(const std::string& section, const std::string& key, std::string raw) {
  Entry& entry = SectionNamed(section, HeaderFor(section)).entries[key];
  // An empty spelling marks an entry just created; a key read from the file keeps the spelling it
  // had there.
  if (entry.escapedKey.empty()) entry.escapedKey = EscapeIniKey(key);
  entry.raw = std::move(raw);
}

std::string IniDocument::Serialize() const {
  std::string out;
  // The unnamed section has the empty string as its map key and so sorts first.
  for (const auto& [name, section] : sections_) {
    if (section.entries.empty()) continue;
    if (!out.empty()) out += '\n';
    out += section.header;
    out += '\n';
    for (const auto& [key, entry] : section.entries) {
      out += entry.escapedKey;
      out += '=';
      out += entry.raw;
      out += '\n';
    }
  }
  return out;
}

}  // namespace quillon
