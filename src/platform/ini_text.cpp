/*
 * Converts keys and values between plain UTF-8 and their escaped ini spelling. Keys are escaped by
 * UTF-16 unit, so EscapeIniKey decodes code points with NextCodePoint, and UnescapeIniKey encodes
 * units again with AppendUtf8. Values go through two layers: EscapeIniText first adds an '@' form
 * where one is needed and then escapes and quotes the whole, and UnescapeIniValue undoes them in
 * reverse, with UnescapeText resolving escapes before the '@' forms are looked at.
 */
#include "platform/ini_text.h"

#include <cstdint>

namespace quillon {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The -1 for any other character is how the readers below notice the end of the digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int OctalValue(char c) { return (c >= '0' && c <= '7') ? c - '0' : -1; }

// Writes one to four bytes, the lead byte telling the length and each later byte carrying six
// bits: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The code point starting at `text[i]`, advancing `i` past it; a byte that starts no valid sequence stands for
// itself (as Latin-1), so that nothing is lost.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
  // The caller must ensure that i is below text.size().
  const auto lead = static_cast<unsigned char>(text[i]);
  // The high bits of the lead byte give the length; 0 marks a byte that cannot start a sequence,
  // such as a continuation byte.
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  // A sequence cut off by the end of the text is treated like a bad lead byte, which also keeps
  // the loop below within bounds.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return lead;
  }
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  std::uint32_t codePoint = length == 1 ? lead : lead & (0x3FU >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the bytes after it are each tried as a start of their
      // own.
      ++i;
      return lead;
    }
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  i += length;
  return codePoint;
}

// Takes a unit of at most 0xFFFF: 0x20 gives "%20" and 0x4E2D gives "%U4E2D". Both forms share the
// last two digits.
void AppendPercentUnit(std::string& out, std::uint32_t unit) {
  if (unit <= 0xFF) {
    out += '%';
  } else {
    out += "%U";
    out += kUpperHex[(unit >> 12) & 0xF];
    out += kUpperHex[(unit >> 8) & 0xF];
  }
  out += kUpperHex[(unit >> 4) & 0xF];
  out += kUpperHex[unit & 0xF];
}

// No leading zero is written: 0x05 gives "\x5" and 0x1B gives "\x1b". As the length varies, a
// reader takes digits as far as they run, and EscapeIniText has to guard the character that
// follows.
void AppendLowerHexEscape(std::string& out, unsigned char c) {
  constexpr char kLowerHex[] = "0123456789abcdef";
  out += "\\x";
  if (c >= 0x10) out += kLowerHex[c >> 4];
  out += kLowerHex[c & 0xF];
}

// Blanks at the end of an unquoted value are not part of it, unless an escape produced them.
void ChopTrailingBlanks(std::string& text, std::size_t limit) {
  while (text.size() > limit && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
}

// For a list, text holds just the last item, and UnescapeIniValue discards it.
struct UnescapedText {
  std::string text;
  bool isList = false;
};

UnescapedText UnescapeText(std::string_view raw) {
  UnescapedText result;
  std::string current;
  bool inQuotes = false;
  bool currentIsQuoted = false;
  // Characters of current below this index are kept when trailing blanks are chopped. In a value
  // of 'a', an escaped tab and two plain blanks, the limit is 2 after the escape, so the blanks go
  // and the tab stays.
  std::size_t chopLimit = 0;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  };
  skipBlanks();
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\\') {
      ++i;
      if (i >= raw.size()) {  // a '\' at the very end: the blanks before it stay
        chopLimit = current.size();
        break;
      }
      const char code = raw[i++];
      switch (code) {
        case 'a':
          current += '\a';
          break;
        case 'b':
          current += '\b';
          break;
        case 'f':
          current += '\f';
          break;
        case 'n':
          current += '\n';
          break;
        case 'r':
          current += '\r';
          break;
        case 't':
          current += '\t';
          break;
        case 'v':
          current += '\v';
          break;
        case '"':
        case '?':
        case '\'':
        case '\\':
          current += code;
          break;
        case 'x':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
          // Digits up to the first non-digit, folded into one UTF-16 unit as the writer's framework reads them.
          const bool hex = code == 'x';
          std::uint16_t unit = hex ? 0 : static_cast<std::uint16_t>(OctalValue(code));
          if (hex && (i >= raw.size() || !IsHexDigit(raw[i]))) break;  // "\x" without digits means nothing
          while (i < raw.size()) {
            const int digit = hex ? HexValue(raw[i]) : OctalValue(raw[i]);
            if (digit < 0) break;
            // The unit keeps its low 16 bits, so "\x12345" ends as 0x2345.
            unit = static_cast<std::uint16_t>((unit << (hex ? 4 : 3)) + digit);
            ++i;
          }
          AppendUtf8(current, unit);
          break;
        }
        case '\n':
        case '\r':  // a line continued on the next one
          // The other half of a CR LF or LF CR pair belongs to the same line end; two equal
          // characters are two line ends, and the second is kept.
          if (i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != code) ++i;
          break;
        default:  // an unknown escape stands for nothing
          break;
      }
      chopLimit = current.size();
    } else if (c == '"') {
      ++i;
      // Stays set until the next ',' outside quotes, so an item with a quoted part is not chopped
      // at its end.
      currentIsQuoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        // Blanks after a closing quote are dropped here instead, while those inside the quotes are
        // already in current.
        skipBlanks();
        chopLimit = current.size();
      }
    } else if (c == ',' && !inQuotes) {
      if (!currentIsQuoted) ChopTrailingBlanks(current, chopLimit);
      // The finished item is not stored, as callers need to know only that there was more than
      // one.
      result.isList = true;
      current.clear();
      currentIsQuoted = false;
      ++i;
      skipBlanks();
      chopLimit = 0;
    } else {
      // Copies a run of ordinary characters at once. The search starts at i + 1 because the
      // character at i is known to be ordinary; inside quotes a ',' is ordinary too and does not
      // end the run.
      const std::size_t end = raw.find_first_of(inQuotes ? "\\\"" : "\\\",", i + 1);
      current.append(raw.substr(i, (end == std::string_view::npos ? raw.size() : end) - i));
      i = end == std::string_view::npos ? raw.size() : end;
    }
  }
  if (!currentIsQuoted) ChopTrailingBlanks(current, chopLimit);
  result.text = std::move(current);
  return result;
}

// A byte array is written with each byte as one character (escaped where it is no printable ASCII); its bytes
// read as UTF-8 give the text.
std::string Latin1Bytes(std::string_view utf8) {
  std::string bytes;
  // Undoes the UTF-8 that UnescapeText put around each byte: the escapes "\xc3\xa9" arrive as the
  // two code points C3 and A9 and leave as two bytes, which together are one UTF-8 character.
  for (std::size_t i = 0; i < utf8.size();) bytes += static_cast<char>(NextCodePoint(utf8, i) & 0xFF);
  return bytes;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The key "a/b c" becomes "a\b%20c".
std::string EscapeIniKey(std::string_view key) {
  std::string out;
  for (std::size_t i = 0; i < key.size();) {
    const char c = key[i];
    if (c == '/') {
      out += '\\';
      ++i;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.') {
      out += c;
      ++i;
    } else {
      const std::uint32_t codePoint = NextCodePoint(key, i);
      if (codePoint >= 0x10000) {  // a surrogate pair, one escape per UTF-16 unit
        // U+1F600 leaves 0xF600 after the subtraction; its upper bits give 0xD83D and its low ten
        // bits 0xDE00, written "%UD83D%UDE00".
        AppendPercentUnit(out, 0xD800 + ((codePoint - 0x10000) >> 10));
        AppendPercentUnit(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
      } else {
        AppendPercentUnit(out, codePoint);
      }
    }
  }
  return out;
}

std::string UnescapeIniKey(std::string_view escaped) {
  std::string out;
  std::size_t i = 0;
  while (i < escaped.size()) {
    const char c = escaped[i];
    if (c == '\\') {
      out += '/';
      ++i;
      continue;
    }
    // A '%' as the last character has no digits and stands for itself.
    if (c != '%' || i + 1 == escaped.size()) {
      out += c;
      ++i;
      continue;
    }
    const bool wide = escaped[i + 1] == 'U';
    const std::size_t firstDigit = i + (wide ? 2 : 1);
    const std::size_t digits = wide ? 4 : 2;
    std::uint32_t unit = 0;
    // The length is checked before the loop reads, and the loop stops at the first character that
    // is no hex digit.
    bool ok = firstDigit + digits <= escaped.size();
    for (std::size_t k = 0; ok && k < digits; ++k) {
      const int digit = HexValue(escaped[firstDigit + k]);
      ok = digit >= 0;
      unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    if (!ok) {
      // Only the '%' is taken as plain text, and reading goes on right after it: "%4z" comes back
      // unchanged.
      out += '%';
      ++i;
      continue;
    }
    AppendUtf8(out, unit);
    i = firstDigit + digits;
  }
  return out;
}

std::string EscapeIniText(std::string_view text) {
  std::string value;
  // The NUL test comes first: a text with both a NUL and a leading '@' is wrapped and needs no
  // second '@', because the reader takes what is inside the brackets as it stands.
  if (text.find('\0') != std::string_view::npos) {
    value = "@String(" + std::string(text) + ")";
  } else if (StartsWith(text, "@")) {
    value = "@" + std::string(text);
  } else {
    value = std::string(text);
  }

  std::string out;
  bool needsQuotes = false;
  // After a numeric escape a hex digit would be read as part of it, so it is escaped too.
  bool escapeNextIfHexDigit = false;
  for (const char c : value) {
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeNextIfHexDigit && IsHexDigit(c)) {
      AppendLowerHexEscape(out, static_cast<unsigned char>(c));
      // The flag stays set, since the escape just written is numeric as well: the byte 0x01
      // followed by "ab" becomes "\x1\x61\x62".
      continue;
    }
    escapeNextIfHexDigit = false;
    switch (c) {
      case '\0':
        out += "\\0";
        // The reader takes "\0" as the start of an octal number, so a following '7' would
        // otherwise be drawn into it.
        escapeNextIfHexDigit = true;
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      default:
        // Without the cast, bytes of UTF-8 text could be negative where char is signed and would
        // be escaped as control characters.
        if (static_cast<unsigned char>(c) <= 0x1F) {
          AppendLowerHexEscape(out, static_cast<unsigned char>(c));
          escapeNextIfHexDigit = true;
        } else {
          out += c;  // printable ASCII, and UTF-8 as it is
        }
    }
  }
  // Looking for ' ' is enough here, as a tab at either end has already become an escape. An empty
  // text stays empty, without quotes.
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
  return out;
}

IniValue UnescapeIniValue(std::string_view raw) {
  UnescapedText unescaped = UnescapeText(raw);
  if (unescaped.isList) return {IniValueKind::List, {}};
  std::string& text = unescaped.text;
  if (StartsWith(text, "@")) {
    // The text has at least its '@', so back() is valid. An '@' form must end in ')'; anything
    // else goes on to the "@@" test.
    if (text.back() == ')') {
      // The prefix is 8 characters long and the closing bracket one more, hence size - 9; the byte
      // array form below counts 11 and 12 in the same way.
      if (StartsWith(text, "@String(")) return {IniValueKind::Text, text.substr(8, text.size() - 9)};
      if (text == "@Invalid()") return {IniValueKind::Invalid, {}};
      if (StartsWith(text, "@ByteArray(")) return {IniValueKind::Text, Latin1Bytes(text.substr(11, text.size() - 12))};
      for (const char* typed : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
        if (StartsWith(text, typed)) return {IniValueKind::Typed, {}};
      }
    }
    // One '@' is removed, so "@@home" reads as "@home". An '@' text of no known form is returned
    // as it is.
    if (StartsWith(text, "@@")) text.erase(0, 1);
  }
  return {IniValueKind::Text, std::move(text)};
}

}  // namespace quillon
