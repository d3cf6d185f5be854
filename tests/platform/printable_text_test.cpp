// Text from outside the program reaches a terminal or a report only escaped: control characters (C0, DEL, C1) and
// bytes outside valid UTF-8 become \xNN, a backslash is doubled, valid UTF-8 such as Chinese passes unchanged.
#include <gtest/gtest.h>

#include <string>

#include "platform/printable_text.h"

namespace quillon {
namespace {

struct PrintableCase {
  const char* what;
  std::string text;
  std::string shown;
};

TEST(PrintableTextTest, ControlBytesAndBrokenUtf8AreEscapedAndValidTextIsKept) {
  const PrintableCase cases[] = {
      {"plain", "line-1", "line-1"},
      {"Chinese", "烧录站一", "烧录站一"},
      {"four-byte UTF-8", "\xF0\x9F\x94\xA5", "\xF0\x9F\x94\xA5"},
      {"escape sequence", "a\x1B[2Jb", "a\\x1B[2Jb"},
      {"forged line", "x\nstations: 0", "x\\x0Astations: 0"},
      {"carriage return and tab", "a\rb\tc", "a\\x0Db\\x09c"},
      {"NUL inside", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "a\x7F", "a\\x7F"},
      {"C1 control as UTF-8 (CSI)",
       "a\xC2\x9B"
       "2J",
       "a\\xC2\\x9B2J"},
      {"a backslash stays told apart from an escape", "a\\x1B", "a\\\\x1B"},
      {"lone continuation byte", "a\x80z", "a\\x80z"},
      {"cut-off sequence at the end", "\xE7\x83", "\\xE7\\x83"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"empty", "", ""},
  };
  for (const PrintableCase& c : cases) EXPECT_EQ(PrintableText(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace quillon
