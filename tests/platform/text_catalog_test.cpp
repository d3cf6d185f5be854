// The catalog of the operator's texts: the language chosen from --lang, QUILLON_LANG and the setting; the English
// texts built from translations/quillon_en.ts, every one finished and each printf format with the conversions of
// its Chinese source (a %s where the source has %u would read a number as a pointer).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/text_catalog.h"
#include "platform/text_format.h"

namespace quillon {
namespace {

const std::filesystem::path kEnglishTs =
    std::filesystem::path(QUILLON_TEST_DATA_DIR).parent_path().parent_path() / "translations" / "quillon_en.ts";

struct ChoiceCase {
  const char* name;
  std::optional<std::string> option, environment, setting;
  Language language;
  const char* errorNames;  // nullptr: no error; else a text the message holds
};

TEST(LanguageChoiceTest, OptionThenEnvironmentThenSettingThenChinese) {
  const ChoiceCase cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt, Language::Chinese, nullptr},
      {"setting", std::nullopt, std::nullopt, "en", Language::English, nullptr},
      {"environment over setting", std::nullopt, "zh", "en", Language::Chinese, nullptr},
      {"option over both", "en", "zh", "zh", Language::English, nullptr},
      {"empty values pass", "", "", "en", Language::English, nullptr},
      {"unknown option", "fr", "en", "en", Language::Chinese, "--lang 'fr'"},
      {"unknown environment", std::nullopt, "EN", "en", Language::Chinese, "QUILLON_LANG 'EN'"},
      {"unknown setting", std::nullopt, std::nullopt, "english", Language::Chinese, "setting Language 'english'"},
  };
  for (const ChoiceCase& c : cases) {
    const LanguageChoice choice = ChooseLanguage(c.option, c.environment, c.setting);
    EXPECT_EQ(choice.language, c.language) << c.name;
    if (c.errorNames == nullptr) {
      EXPECT_EQ(choice.error, "") << c.name;
    } else {
      EXPECT_NE(choice.error.find(c.errorNames), std::string::npos) << c.name << ": " << choice.error;
    }
  }
}

TEST(TextCatalogTest, ChineseAndUnknownTextsComeBackAsGiven) {
  const char* text = "读取 ... ";
  EXPECT_EQ(TextCatalog().Tr(text), text);
  EXPECT_EQ(TextCatalog(Language::Chinese).Tr(text), text);
  const TextCatalog english(Language::English);
  EXPECT_STREQ(english.Tr(text), "Read ... ");
  EXPECT_STREQ(english.Tr("C:\\images\\a.hex"), "C:\\images\\a.hex");
  EXPECT_EQ(english.Tr(std::string_view("校验成功！\r\n")), "Verify succeeded!\r\n");
}

// The printf conversions of a format, in order ("%%" is none).
std::vector<std::string> Conversions(const std::string& format) {
  static const std::regex conversion(R"(%[-+ #0]*(\*|\d+)?(\.(\*|\d+))?(hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcspaA%])");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(format.begin(), format.end(), conversion); it != std::sregex_iterator(); ++it) {
    if (it->str() != "%%") found.push_back(it->str());
  }
  return found;
}

// Qt's numbered places (%1, %2, ...), as a set: a translation may put them in another order.
std::multiset<std::string> QtPlaces(const std::string& text) {
  static const std::regex place(R"(%[1-9])");
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), place); it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

TEST(TextCatalogTest, EveryEnglishTextHasTheConversionsOfItsSource) {
  const auto entries = EnglishCatalogEntries();
  ASSERT_FALSE(entries.empty());
  for (const CatalogEntry& entry : entries) {
    EXPECT_EQ(Conversions(entry.translation), Conversions(entry.source)) << entry.source << " -> " << entry.translation;
    EXPECT_EQ(QtPlaces(entry.translation), QtPlaces(entry.source)) << entry.source << " -> " << entry.translation;
    // A line of the log keeps its ending, so that the next line starts where it did in Chinese.
    const std::string source(entry.source);
    const std::string translation(entry.translation);
    const bool sourceEndsLine = source.size() >= 2 && source.compare(source.size() - 2, 2, "\r\n") == 0;
    const bool translationEndsLine =
        translation.size() >= 2 && translation.compare(translation.size() - 2, 2, "\r\n") == 0;
    EXPECT_EQ(translationEndsLine, sourceEndsLine) << entry.source;
  }
}

TEST(TextCatalogTest, EveryEntryOfTheEnglishFileIsFinishedAndInTheCatalog) {
  std::ifstream file(kEnglishTs);
  ASSERT_TRUE(file) << kEnglishTs;
  std::stringstream read;
  read << file.rdbuf();
  const std::string ts = read.str();
  std::size_t messages = 0;
  std::set<std::string> sources;
  for (std::size_t at = ts.find("<message>"); at != std::string::npos; at = ts.find("<message>", at + 1)) {
    const std::size_t end = ts.find("</message>", at);
    ASSERT_NE(end, std::string::npos);
    const std::string message = ts.substr(at, end - at);
    ++messages;
    const std::size_t sourceAt = message.find("<source>") + 8;
    const std::string source = message.substr(sourceAt, message.find("</source>") - sourceAt);
    sources.insert(source);
    EXPECT_EQ(message.find("type=\"unfinished\""), std::string::npos) << "unfinished: " << source;
    EXPECT_EQ(message.find("<translation></translation>"), std::string::npos) << "empty: " << source;
  }
  EXPECT_GT(messages, 0U);
  // Each source once in the core's table: a finished entry the build did not take would go untranslated.
  std::set<std::string> catalogued;
  for (const CatalogEntry& entry : EnglishCatalogEntries()) catalogued.insert(entry.source);
  EXPECT_EQ(catalogued.size(), sources.size());
}

}  // namespace
}  // namespace quillon
