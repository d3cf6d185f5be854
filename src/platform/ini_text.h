#pragma once

#include <string>
#include <string_view>

// The escaping of the ini files the window's earlier versions wrote through Qt's settings store on Linux, so that
// both read each other's values. Keys: letters, digits, '_', '-' and '.' as they are, '/' as '\', any other
// character as %XX (or %UXXXX above 0xFF). Values: UTF-8 as it is; '"' and '\' escaped with '\', control characters
// as \n, \t, ... or \xHH; the whole value in quotes when it holds ',', ';' or '=' or begins or ends with a blank
// (an unquoted ',' would make it a list, an unquoted ';' starts a comment). A text that begins with '@' is written
// with a second '@' in front, and one that holds a NUL as @String(...), since '@' marks typed values.
namespace quillon {

std::string EscapeIniKey(std::string_view key);
// The key a line's key text stands for (the reverse of EscapeIniKey).
std::string UnescapeIniKey(std::string_view escaped);

// The text of a value, escaped and quoted as the line after '=' holds it.
std::string EscapeIniText(std::string_view text);

enum class IniValueKind {
  Text,     // a plain text (or a number, which the file holds as its digits)
  List,     // an unquoted ',' made it a list of texts; read as a text it is empty
  Invalid,  // "@Invalid()": a value explicitly absent
  Typed,    // another "@Type(...)" value (a rectangle, a serialised variant, ...), which this program never writes
};

struct IniValue {
  IniValueKind kind = IniValueKind::Text;
  std::string text;  // UTF-8; for Text only
};

// What the text after '=' of one line says: escapes resolved, quotes removed, blanks around an unquoted value
// dropped, the "@@", "@String(...)" and "@ByteArray(...)" forms undone.
IniValue UnescapeIniValue(std::string_view raw);

}  // namespace quillon
