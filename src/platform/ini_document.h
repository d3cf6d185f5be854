#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// An ini file in the form Qt's settings store reads and writes on Linux, held as sections of keys with their values
// still escaped (platform/ini_text.h). Written back the way that store writes it: sections sorted by name, the
// keys of each sorted by name, one "key=value" line each, a blank line between sections, LF line ends, the keys
// outside any section under "[General]". Comments and empty sections are dropped as that store drops them; every
// other key keeps its value's text byte for byte, so a file that store wrote comes back unchanged but for the
// values set here.
namespace quillon {

class IniDocument {
 public:
  // Reads what the store reads: an optional UTF-8 byte order mark, "[section]" lines, "key=value" lines (a value
  // may continue over a line end in quotes or after '\'), comments from a ';', repeated sections merged and the
  // last of a repeated key taken.
  static IniDocument Parse(std::string_view bytes);

  // The escaped value text of `key` in `section` ("" for the keys outside any section); nothing when absent.
  [[nodiscard]] std::optional<std::string> RawValue(const std::string& section, const std::string& key) const;
  void SetRawValue(const std::string& section, const std::string& key, std::string raw);

  std::string Serialize() const;

 private:
  struct Entry {
    std::string escapedKey;  // as the file spells it
    std::string raw;
  };
  struct Section {
    std::string header;                    // "[...]" as the file spells it
    std::map<std::string, Entry> entries;  // by key, unescaped
  };
  Section& SectionNamed(const std::string& name, std::string_view header);

  std::map<std::string, Section> sections_;  // by name, unescaped; "" for the keys outside any section
};

}  // namespace quillon
