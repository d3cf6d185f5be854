// The texts of quillon-cli that list a table are built from it: every chip model, every device option and every image
// format shows up where the operator reads the choices, and what the help offers the command line takes. A row the
// texts or the parser forgot fails here by its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_device_options.h"
#include "device/chip_models.h"
#include "image/image_formats.h"
#include "platform/paths.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using cli::DeviceOption;
using cli::OptionSet;

// The line of `text` that starts with `start`; empty when none does.
std::string LineStartingWith(const std::string& text, const std::string& start) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.starts_with(start)) return line;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return {};
}

// The commands that take --chip, each with words that end in a usage error of its own once --chip was read, so that
// no box is needed to see that the model was taken.
struct ChipTaker {
  std::vector<std::string> before;  // the command's words before --chip
  std::vector<std::string> after;   // after its value
  const char* errorAfterChip;       // the usage error that proves --chip was read
};

TEST(CliTableTexts, EveryChipModelIsListedAndTakenByEveryCommandWithChip) {
  const std::string chipHelp = LineStartingWith(testing::RunCli({"burn", "--help"}).out, "  --chip MODEL");
  ASSERT_FALSE(chipHelp.empty());
  const ChipTaker takers[]{
      {{"read"}, {}, "needs OUT"},
      {{"erase"}, {}, "needs RANGE or --all"},
      {{"gang", "auto"}, {}, "needs IMAGE"},
      {{"identify"}, {"extra"}, "unexpected argument: extra"},
  };
  for (const ChipModelSpec& model : kChipModels) {
    const std::string name(model.name);
    EXPECT_NE(chipHelp.find(" " + name), std::string::npos) << name << " missing in: " << chipHelp;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const ChipTaker& taker : takers) {
      for (const std::string& given : {name, lower}) {
        std::vector<std::string> words = taker.before;
        words.insert(words.end(), {"--chip", given});
        words.insert(words.end(), taker.after.begin(), taker.after.end());
        const testing::CliRun run = testing::RunCli(words);
        EXPECT_EQ(run.exitCode, 2) << words.front() << " --chip " << given << ": " << run.err;
        EXPECT_NE(run.err.find(taker.errorAfterChip), std::string::npos)
            << words.front() << " --chip " << given << ": " << run.err;
      }
    }
  }
}

// One command of each option set: what `OptionSet` takes is what this command takes.
struct SetCommand {
  OptionSet set;
  const char* command;
};
constexpr SetCommand kSetCommands[]{
    {OptionSet::Operation, "verify"}, {OptionSet::Burn, "burn"}, {OptionSet::Erase, "erase"}};

bool Takes(OptionSet set, const DeviceOption& option) {
  return option.takenBy == OptionSet::Operation || option.takenBy == set;
}

// A value the option takes, by the word its row names; a new kind of value needs its sample here.
std::optional<std::string> SampleValue(const DeviceOption& option, const std::filesystem::path& folder) {
  if (std::string(option.name) == "--code-page") return "UTF-8";
  const std::map<std::string, std::string> byWord{{"MODEL", "KV5512"},
                                                  {"HEX", "0000"},
                                                  {"N", "16"},
                                                  {"FIRST-LAST", "1FF0-1FFF"},
                                                  {"DIR", Utf8FromPath(folder)},
                                                  {"NAME", "station-1"},
                                                  {"URL", "postgresql://127.0.0.1:1/codes"},
                                                  {"FILE", Utf8FromPath(folder / "password")}};
  const auto sample = byWord.find(option.value);
  if (sample == byWord.end()) return std::nullopt;
  return sample->second;
}

TEST(CliTableTexts, EveryDeviceOptionIsInTheHelpOfItsCommandsAndTaken) {
  const testing::TempDir folder;
  for (const SetCommand& setCommand : kSetCommands) {
    const testing::CliRun help = testing::RunCli({setCommand.command, "--help"});
    ASSERT_EQ(help.exitCode, 0);
    for (const DeviceOption& option : cli::DeviceOptions()) {
      SCOPED_TRACE(std::string(setCommand.command) + " " + option.name);
      std::vector<std::string> words{setCommand.command, option.name};
      if (option.value != nullptr) {
        const auto value = SampleValue(option, folder.Path());
        ASSERT_TRUE(value) << "no sample for " << option.value;
        words.push_back(*value);
      }
      if (!Takes(setCommand.set, option)) {
        words.push_back("a");
        const testing::CliRun run = testing::RunCli(words);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(std::string("unknown option: ") + option.name), std::string::npos) << run.err;
        continue;
      }
      // Named in the usage line or the option lines, with the first line of its help text.
      const std::string name = option.name;
      EXPECT_TRUE(help.out.find("[" + name) != std::string::npos || help.out.find("  " + name) != std::string::npos ||
                  help.out.find(" | " + std::string(setCommand.command) + " " + name) != std::string::npos)
          << help.out;
      if (option.help != nullptr) {
        const std::string help0(option.help);
        const std::string firstLine = help0.substr(0, std::min(help0.find('\n'), help0.find('{')));
        EXPECT_NE(LineStartingWith(help.out, "  " + name + " ").find(firstLine), std::string::npos) << help.out;
      }
      // Read, and the words after it too: the error is the stray word at the end, never the option.
      words.insert(words.end(), {"a", "b"});
      const testing::CliRun run = testing::RunCli(words);
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_NE(run.err.find("unexpected argument: b"), std::string::npos) << run.err;
    }
  }
}

// `convert` reads and writes every format of the registry: its help names each extension.
TEST(CliTableTexts, ConvertHelpNamesEveryImageFormat) {
  const std::string convert = LineStartingWith(testing::RunCli({"--help"}).out, "  convert ");
  ASSERT_FALSE(convert.empty());
  for (const ImageFormat& format : ImageFormats()) {
    EXPECT_NE(convert.find(std::string(format.extension)), std::string::npos) << format.extension << ": " << convert;
  }
}

}  // namespace
}  // namespace quillon
