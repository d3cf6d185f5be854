/*
 * Runs IniFileSettingsStore on files in temporary folders and compares the values it returns, and
 * the exact bytes it leaves, with what Qt reads and writes. A store is built from a file path and
 * a section name, so several stores can look at different sections of one file. Fixture files
 * cover whole-file behaviour; the later tables cover escaping, hand-edited input, the file's
 * location and number parsing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ini_settings_store.h"
#include "platform/ini_text.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

// The settings file shared with the window's earlier versions, which kept it through Qt's settings store. The two
// files in data/settings and every expected line below were written (or read) by Qt 6.4's own store.
namespace quillon {
namespace {

using testing::TempDir;

std::filesystem::path Fixture(const char* name) {
  return std::filesystem::path(QUILLON_TEST_DATA_DIR) / "settings" / name;
}

// Works on a copy because the store writes to the file it is given; pointing it at the fixture
// itself would change the expected data for later runs.
std::filesystem::path CopyFixture(const TempDir& dir, const char* name) {
  return dir.WriteFile("Brellmont/Quillon.conf", TempDir::ReadFile(Fixture(name)));
}

TEST(IniSettingsStoreTest, ReadsTheFileQtWrote) {
  TempDir dir;
  const std::filesystem::path file = CopyFixture(dir, "station_written_by_qt.conf");
  IniFileSettingsStore settings(file, "Settings");
  EXPECT_EQ(settings.GetString(kSettingCpConfigFilePath, ""), "D:\\产线\\CP 配置, 二号线");
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, 0), 1);
  EXPECT_EQ(settings.GetString(kSettingCodeDatabase, "absent"), "absent");
  EXPECT_EQ(settings.GetInt("Missing", 7), 7);
  EXPECT_EQ(settings.GetString("Window/Geometry", ""), "10 20");
  EXPECT_EQ(IniFileSettingsStore(file, "Recent").GetString("LastImage", ""), "/home/产线/固件 v2.bin");
  EXPECT_EQ(IniFileSettingsStore(file, "").GetString("TopLevel", ""), " spaced ");
}

// Qt rewrote the first fixture into the second after these three changes; this store must leave the same bytes,
// the other sections and keys included.
TEST(IniSettingsStoreTest, WritesWhatQtWritesAndKeepsTheOtherKeys) {
  TempDir dir;
  const std::filesystem::path file = CopyFixture(dir, "station_written_by_qt.conf");
  IniFileSettingsStore settings(file, "Settings");
  settings.SetString(kSettingCpConfigFilePath, "cp;\"新\" =2 ");
  EXPECT_EQ(settings.LastError(), "");
  settings.SetInt(kSettingEnableRollnum, 0);
  settings.SetString(kSettingCodeDatabase, "postgresql://line@db.example:5432/codes?sslmode=require");
  // Comparing whole files also catches a changed key order, line ending or untouched section,
  // which reading single values back would miss.
  EXPECT_EQ(TempDir::ReadFile(file), TempDir::ReadFile(Fixture("station_after_three_changes_by_qt.conf")));
  EXPECT_EQ(settings.GetString(kSettingCpConfigFilePath, ""), "cp;\"新\" =2 ");
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, 1), 0);
}

TEST(IniSettingsStoreTest, CreatesTheFileAndItsFolderOnTheFirstChange) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "config" / "Brellmont" / "Quillon.conf";
  IniFileSettingsStore settings(file, "Settings");
  // Nothing exists at this path yet: reading gives the default, and the first SetInt has to create
  // both folders and the file.
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, 0), 0);
  settings.SetInt(kSettingEnableRollnum, 1);
  EXPECT_EQ(settings.LastError(), "");
  EXPECT_EQ(TempDir::ReadFile(file), "[Settings]\nEnableRollnum=1\n");
  settings.SetInt(kSettingEnableRollnum, -42);
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, 0), -42);
}

TEST(IniSettingsStoreTest, NeverOverwritesAFileItCannotRead) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "Quillon.conf";
  std::filesystem::create_directory(file);  // a folder where the file should be: it cannot be read
  IniFileSettingsStore settings(file, "Settings");
  settings.SetInt(kSettingEnableRollnum, 1);
  EXPECT_NE(settings.LastError(), "");
  EXPECT_TRUE(std::filesystem::is_directory(file));
  // The rejected value is not kept in memory either: the getter still answers with the default 0,
  // not 1.
  EXPECT_EQ(settings.GetInt(kSettingEnableRollnum, 0), 0);
}

// Each text as Qt writes it after "key="; every one also reads back unchanged through the store.
TEST(IniSettingsStoreTest, EscapesTextsAsQtDoesAndReadsThemBack) {
  struct Case {
    std::string text;
    std::string line;
  };
  // A comma, semicolon, equals sign or outer space puts the value in quotes, while backslashes and
  // quotes are only escaped. A leading @ is doubled because a single one introduces forms such as
  // @String(...). A hex digit after a hex escape is escaped too: byte 1 followed by a becomes
  // \x1\x61, as \x1a would read back as the one byte 0x1A; y is no hex digit and stays. The C++
  // literals are split there for the same reason. The NUL case passes a length, since a plain
  // literal would end at the NUL.
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"D:\\产线\\CP 配置", "D:\\\\产线\\\\CP 配置"},
      {"a,b", "\"a,b\""},
      {"a, b", "\"a, b\""},
      {"\"q\"", "\\\"q\\\""},
      {"semi;colon", "\"semi;colon\""},
      {"eq=ual", "\"eq=ual\""},
      {"back\\slash\\\\", "back\\\\slash\\\\\\\\"},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"  both  ", "\"  both  \""},
      {" ", "\" \""},
      {"@at", "@@at"},
      {"@@at2", "@@@at2"},
      {"@ByteArray(x)", "@@ByteArray(x)"},
      {"#hash", "#hash"},
      {"[br]", "[br]"},
      {"'sq' ?", "'sq' ?"},
      {"a;b,c", "\"a;b,c\""},
      {"end\\", "end\\\\"},
      {"\\\\srv\\share", "\\\\\\\\srv\\\\share"},
      {"tab\there", "tab\\there"},
      {"\t", "\\t"},
      {"nl\nline", "nl\\nline"},
      {"cr\rx", "cr\\rx"},
      {"\a\b\f\v", "\\a\\b\\f\\v"},
      {"x\x01y", "x\\x1y"},
      {"\x01"
       "a",
       "\\x1\\x61"},
      {"\x1f"
       "F",
       "\\x1f\\x46"},
      {"\x1b[", "\\x1b["},
      {"\x7f", "\x7f"},
      {std::string("\0x", 2), "@String(\\0x)"},
      {"uni\xc3\xa9 € 😀", "uni\xc3\xa9 € 😀"},
      {"postgresql://u:p@host:5432/db?sslmode=require", "\"postgresql://u:p@host:5432/db?sslmode=require\""},
  };
  TempDir dir;
  IniFileSettingsStore settings(dir.Path() / "Quillon.conf", "Settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(EscapeIniText(c.text), c.line);
    settings.SetString("Value", c.text);
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "Quillon.conf"), "[Settings]\nValue=" + c.line + "\n");
    EXPECT_EQ(settings.GetString("Value", "absent"), c.text);
  }
}

// Hand-edited files: each value as Qt reads it (as text, and as a number where it reads one).
TEST(IniSettingsStoreTest, ReadsHandWrittenValuesAsQtDoes) {
  const std::string file =
      "\xEF\xBB\xBF; a comment\r\n"
      "[Settings]\r\n"
      "A = spaced value  \r\n"
      "List=a,b\n"
      "Twice=first\n"
      "Twice=second\n"
      "Absent=@Invalid()\n"
      "Wrapped=@String(xx)\n"
      "Bytes=@ByteArray(\\xe7\\x83\\xa7 7)\n"
      "ByteNumber=@ByteArray( 7)\n"
      "Seven= 7 \n"
      "Plus=+3\n"
      "QuotedSeven=\" 7\"\n"
      "Hex=0x10\n"
      "Huge=99999999999\n"
      "Fraction=1.0\n"
      "Joined=\"quoted\" tail\n"
      "Escapes=\\x4e2d\\u0041\\101\\q\n"
      "Comment=x;comment\n"
      "Semi=\"a;b\" \n"
      "Multi=\"multi\nline\"\n"
      "Continued=one\\\ntwo\n"
      "At=@@\n"
      "Empty=\n"
      "%45scaped=e\n"
      "[settings]\n"
      "Other=case\n"
      "[Settings]\n"
      "Again=2\n";
  struct Case {
    const char* key;
    const char* text;
    // The default passed to GetInt is -1, so -1 here marks a text that does not read as an int.
    int number;
  };
  const Case cases[] = {
      {"A", "spaced value", -1},   {"List", "", -1},
      {"Twice", "second", -1},     {"Absent", "fallback", -1},
      {"Wrapped", "xx", -1},       {"Bytes", "烧 7", -1},
      {"ByteNumber", " 7", 7},     {"Seven", "7", 7},
      {"Plus", "+3", 3},           {"QuotedSeven", " 7", 7},
      {"Hex", "0x10", -1},         {"Huge", "99999999999", -1},
      {"Fraction", "1.0", -1},     {"Joined", "quotedtail", -1},
      {"Escapes", "中0041A", -1},  {"Comment", "x", -1},
      {"Semi", "a;b", -1},         {"Multi", "multi\nline", -1},
      {"Continued", "onetwo", -1}, {"At", "@", -1},
      {"Empty", "", -1},           {"Escaped", "e", -1},
      {"Other", "fallback", -1},   {"Again", "2", 2},
  };
  TempDir dir;
  IniFileSettingsStore settings(dir.WriteFile("Quillon.conf", file), "Settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The default tells a missing or invalid value (Absent, Other) from one that is present but
    // reads as empty text (List, Empty).
    EXPECT_EQ(settings.GetString(c.key, "fallback"), c.text);
    EXPECT_EQ(settings.GetInt(c.key, -1), c.number);
  }
  EXPECT_EQ(IniFileSettingsStore(dir.Path() / "Quillon.conf", "settings").GetString("Other", ""), "case");
}

TEST(IniSettingsStoreTest, FindsTheFileWhereQtKeepsIt) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    const char* file;
  };
  // A non-empty first argument wins over .config in the home folder. Its .. is resolved, so
  // /tmp/a/../b gives /tmp/b, but a relative path stays relative. Path equality compares element
  // by element, so a doubled slash would not fail the test.
  const Case cases[] = {
      {"", "/home/op", "/home/op/.config/Brellmont/Quillon.conf"},
      {"", "/home/op/", "/home/op/.config/Brellmont/Quillon.conf"},
      {"/tmp/a/", "/home/op", "/tmp/a/Brellmont/Quillon.conf"},
      {"/tmp/a/../b", "/home/op", "/tmp/b/Brellmont/Quillon.conf"},
      {"rel/x", "/home/op", "rel/x/Brellmont/Quillon.conf"},
      {"", "", "/.config/Brellmont/Quillon.conf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QtUserSettingsFile(c.xdgConfigHome, c.home), std::filesystem::path(c.file)) << c.xdgConfigHome;
  }
}

TEST(IniSettingsStoreTest, ReadsNumbersAsQtDoes) {
  struct Case {
    const char* text;
    std::optional<int> number;
  };
  // Empty braces mean no number. Outer whitespace and one sign are accepted; 2147483647 still
  // parses and 2147483648 does not, as it exceeds a 32-bit int. The smallest value is written as
  // long long because 2147483648 without its minus sign does not fit an int.
  const Case cases[] = {{"1", 1},
                        {" 7 ", 7},
                        {"\t7", 7},
                        {"+3", 3},
                        {"-0", 0},
                        {"0007", 7},
                        {"-2147483648", -2147483648LL},
                        {"2147483647", 2147483647},
                        {"2147483648", {}},
                        {"", {}},
                        {" ", {}},
                        {"+-1", {}},
                        {"--1", {}},
                        {"-+1", {}},
                        {"1.0", {}},
                        {"1e3", {}},
                        {"0x10", {}},
                        {"1_000", {}},
                        {"7a", {}}};
  for (const Case& c : cases) EXPECT_EQ(ParseSettingInteger(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace quillon
