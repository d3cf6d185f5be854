// quillon-cli in English and in Chinese: the same production run, one log in each language, the files it writes
// (the production journal, the CP files and their hash lists) the same in both; the language chosen by --lang, then
// QUILLON_LANG, then the operator's setting "Language"; an unknown one is a usage error.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "production/journal_file.h"
#include "production/journal_record.h"
#include "support/cli_runner.h"
#include "support/cp_directory_builder.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::CliRun;
using testing::TempDir;

// True when `text` holds a CJK ideograph or full-width punctuation (UTF-8 lead bytes of U+3000 to U+9FFF and
// U+FF00 to U+FFEF).
bool HasChinese(const std::string& text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead >= 0xE3 && lead <= 0xE9) return true;
    if (lead == 0xEF && (next == 0xBC || next == 0xBD || next == 0xBE || next == 0xBF)) return true;
  }
  return false;
}

std::vector<std::string> Words(const std::string& arguments) {
  std::vector<std::string> words;
  std::istringstream split(arguments);
  for (std::string word; split >> word;) words.push_back(word);
  return words;
}

// One station: its folder with a CP directory "cp", an image "a.hex" and the emulated box "box".
class Station {
 public:
  Station() {
    testing::CpDirectoryBuilder files;
    files.WriteTo(source_, 7);
    for (const char* name :
         {"CP_Config_File1.txt", "SiteInfo/CP_Config_File2.txt", "SiteInfo/sync4.txt", "SiteInfo/sync3.txt"}) {
      dir.WriteFile(std::string("cp/") + name, TempDir::ReadFile(source_.Path() / name));
    }
    dir.WriteFile("a.hex", ":100000000102030405060708090A0B0C0D0E0F1068\r\n:00000001FF\r\n");
  }

  CliRun Run(const std::string& arguments, std::vector<std::string> environment = {}) const {
    testing::CliRunOptions options{dir.Path(), dir.Path(), std::nullopt};
    options.environment = std::move(environment);
    return testing::RunCli(Words(arguments), options);
  }

  std::string File(const std::string& name) const { return TempDir::ReadFile(dir.Path() / name); }

  // The journal's records with what differs from run to run (the time, the operation's number and duration, the
  // emulated box's folder) left out.
  std::vector<std::string> JournalWithoutTimes() const {
    std::vector<std::string> lines;
    std::istringstream journal(File("cp/SiteInfo/" + std::string(kJournalFileName)));
    for (std::string line; std::getline(journal, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::optional<JournalRecord> record = ParseJournalLine(line);
      if (!record) continue;
      record->time.clear();
      record->operation.clear();
      record->programmer.clear();
      record->durationMs = 0;
      lines.push_back(FormatJournalLine(*record));
    }
    return lines;
  }

  TempDir dir;

 private:
  TempDir source_;
};

// The production run of a line: blank check, then the automatic sequence with the next rolling code.
const char* const kProductionRun[] = {
    "blank-check --emulate box --cp cp",
    "auto a.hex --emulate box --chip KV5512 --rollnum --cp cp",
    "lock --emulate box --cp cp",
};

TEST(CliLanguageTest, EnglishLogWritesTheSameFilesAsChinese) {
  Station chinese;
  Station english;
  ASSERT_EQ(chinese.Run("cp hash generate --cp cp --entries 3").exitCode, 0);
  ASSERT_EQ(english.Run("cp hash generate --cp cp --entries 3 --lang en").exitCode, 0);
  for (const char* step : kProductionRun) {
    const CliRun zh = chinese.Run(step);
    const CliRun en = english.Run(std::string(step) + " --lang en");
    EXPECT_EQ(zh.exitCode, 0) << step << "\n" << zh.out << zh.err;
    EXPECT_EQ(en.exitCode, zh.exitCode) << step << "\n" << en.out << en.err;
    EXPECT_TRUE(HasChinese(zh.out)) << zh.out;
    EXPECT_FALSE(HasChinese(en.out + en.err)) << en.out << en.err;
  }
  for (const char* file : {"cp/SiteInfo/CP_Config_File2.txt", "cp/CP_Config_File1.txt", "box/memory.bin"}) {
    EXPECT_EQ(english.File(file), chinese.File(file)) << file;
  }
  const std::vector<std::string> zhJournal = chinese.JournalWithoutTimes();
  // The blank check, the automatic sequence's reservation and result, the lock: the commands' kinds and the self
  // tests under their Chinese labels.
  EXPECT_EQ(zhJournal.size(), 4U) << chinese.File("cp/SiteInfo/" + std::string(kJournalFileName));
  EXPECT_EQ(english.JournalWithoutTimes(), zhJournal);
}

TEST(CliLanguageTest, OptionThenEnvironmentThenSettingChooseTheLanguage) {
  Station station;
  struct Case {
    const char* name;
    const char* lang;  // --lang, or nullptr
    std::vector<std::string> environment;
    const char* setting;  // "Language" in the operator's settings, or nullptr
    bool english;
  };
  const Case cases[] = {
      {"default", nullptr, {}, nullptr, false},
      {"setting", nullptr, {}, "en", true},
      {"environment over setting", nullptr, {"QUILLON_LANG=zh"}, "en", false},
      {"option over environment", "en", {"QUILLON_LANG=zh"}, nullptr, true},
      {"option zh over setting", "zh", {}, "en", false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(station.dir.Path() / "config" / "Brellmont" / "Quillon.conf");
    if (c.setting != nullptr) {
      station.dir.WriteFile("config/Brellmont/Quillon.conf", std::string("[Settings]\nLanguage=") + c.setting + "\n");
    }
    const std::string lang = c.lang == nullptr ? "" : std::string(" --lang ") + c.lang;
    const CliRun run = station.Run("blank-check --emulate box" + lang, c.environment);
    EXPECT_EQ(run.exitCode, 0) << c.name << run.err;
    EXPECT_EQ(HasChinese(run.out), !c.english) << c.name << ": " << run.out;
    EXPECT_NE(run.out.find(c.english ? "Blank check succeeded!" : "查空成功！"), std::string::npos) << c.name;
  }
}

TEST(CliLanguageTest, UnknownLanguageIsAUsageError) {
  Station station;
  struct Case {
    const char* arguments;
    std::vector<std::string> environment;
    const char* setting;
    const char* message;
  };
  const Case cases[] = {
      {"blank-check --emulate box --lang fr", {}, nullptr, "--lang takes zh or en, not 'fr'"},
      {"blank-check --emulate box --lang", {}, nullptr, "--lang needs a language"},
      {"blank-check --emulate box", {"QUILLON_LANG=english"}, nullptr, "QUILLON_LANG 'english' is no language"},
      {"blank-check --emulate box", {}, "de", "the setting Language 'de' is no language"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(station.dir.Path() / "config" / "Brellmont" / "Quillon.conf");
    if (c.setting != nullptr) {
      station.dir.WriteFile("config/Brellmont/Quillon.conf", std::string("[Settings]\nLanguage=") + c.setting + "\n");
    }
    const CliRun run = station.Run(c.arguments, c.environment);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

}  // namespace
}  // namespace quillon
