#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/code_page.h"

// The code pages the CP files and texts are read and written in: the same names and the same bytes on Linux
// (iconv) and on Windows (the system's own conversions).
namespace quillon {
namespace {

TEST(CodePageTest, ConvertsBothWaysInTheCodePagesLinesUse) {
  struct Case {
    const char* codePage;
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"GBK", "烧写", "\xC9\xD5\xD0\xB4"},
      {"gbk", "滚码 A1", "\xB9\xF6\xC2\xEB A1"},
      {"CP936", "烧写", "\xC9\xD5\xD0\xB4"},
      {"GB2312", "烧写", "\xC9\xD5\xD0\xB4"},
      {"BIG5", "燒寫", "\xBF\x4E\xBC\x67"},
      {"CP950", "燒寫", "\xBF\x4E\xBC\x67"},
      {"UTF-8", "烧写😀", "烧写😀"},
      {"utf8", "é", "é"},
      {"SHIFT_JIS", "書", "\x8F\x91"},
      {"CP932", "書", "\x8F\x91"},
      {"EUC-KR", "한", "\xC7\xD1"},
      {"CP949", "한", "\xC7\xD1"},
      {"CP1252", "€é", "\x80\xE9"},
      {"WINDOWS-1252", "€é", "\x80\xE9"},
      {"ISO-8859-1", "é", "\xE9"},
      {"LATIN1", "é", "\xE9"},
      {"CP437", "é", "\x82"},
      {"ASCII", "plain", "plain"},
      {"GBK", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codePage) + " " + c.utf8);
    EXPECT_TRUE(CodePage::IsKnown(c.codePage));
    const CodePage codePage(c.codePage);
    EXPECT_EQ(codePage.FromUtf8(c.utf8), std::optional<std::string>(c.bytes));
    EXPECT_EQ(codePage.ToUtf8(c.bytes), std::optional<std::string>(c.utf8));
  }
}

TEST(CodePageTest, Gb18030HoldsWhatGbkCannot) {
#ifdef _WIN32
  if (!CodePage::IsKnown("GB18030")) GTEST_SKIP() << "this Windows lacks code page 54936 (as wine 8.0 does)";
#endif
  const CodePage gb18030("gb18030");
  EXPECT_EQ(gb18030.FromUtf8("烧写😀"), "\xC9\xD5\xD0\xB4\x94\x39\xFC\x36");
  EXPECT_EQ(gb18030.ToUtf8("\xC9\xD5\xD0\xB4\x94\x39\xFC\x36"), "烧写😀");
  EXPECT_EQ(gb18030.ToUtf8("\xC9\x20"), std::nullopt);
}

// Nothing rather than a '?' or a look-alike: a code read wrong or a name written wrong must not reach a chip.
TEST(CodePageTest, RefusesWhatTheCodePageCannotHoldOrRead) {
  struct Case {
    const char* codePage;
    std::string utf8;   // cannot be written in the code page
    std::string bytes;  // not valid in the code page
  };
  const Case cases[] = {
      {"GBK", "烧😀", "\x81\x20"},     // no emoji in GBK; 0x20 cannot follow a lead byte
      {"GBK", "한", "\xC9"},          // no Hangul syllables in GBK; a lead byte without its second byte
      {"BIG5", "烧", "\xBF"},         // a simplified character
      {"UTF-8", "\xFF", "\xC3\x28"},  // the text itself is no UTF-8; a cut sequence
      {"ASCII", "é", "\xE9"},
      {"ISO-8859-1", "滚码", "\xE9\xFF"},  // every byte is Latin-1: only the text side can fail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codePage) + " " + c.utf8);
    const CodePage codePage(c.codePage);
    EXPECT_EQ(codePage.FromUtf8(c.utf8), std::nullopt);
    if (std::string(c.codePage) != "ISO-8859-1") {
      EXPECT_EQ(codePage.ToUtf8(c.bytes), std::nullopt);
    }
  }
  EXPECT_EQ(CodePage("GBK").FromUtf8("\xFF"), std::nullopt);  // invalid UTF-8 going out, too
}

TEST(CodePageTest, AnUnknownNameIsRefusedAndTheSystemDefaultIsKnown) {
  EXPECT_FALSE(CodePage::IsKnown(""));
  for (const char* name : {"NO-SUCH", "no-such-page", "GBKX", "CP"}) {
    EXPECT_FALSE(CodePage::IsKnown(name)) << name;
    EXPECT_EQ(CodePage(name).FromUtf8("a"), std::nullopt) << name;
    EXPECT_EQ(CodePage(name).ToUtf8("a"), std::nullopt) << name;
  }
  const CodePage systemDefault;
  EXPECT_TRUE(CodePage::IsKnown(systemDefault.Name())) << systemDefault.Name();
  EXPECT_EQ(systemDefault.FromUtf8("abc"), "abc");
}

}  // namespace
}  // namespace quillon
