/*
 * Holds the table of device command options and derives everything else from it: the lookup for
 * the parser, the option lists, the usage line and the help text. Each row carries a reader
 * function that stores the option's value in OperationOptions, or returns false with a message.
 * Takes decides which rows a command's set includes, while the help text covers all sets at once.
 * The rows are constant and live as long as the program, so pointers and spans to them stay valid.
 */
#include "app/cli/cli_device_options.h"

#include <algorithm>
#include <iterator>

#include "operations/chip_type.h"
#include "platform/code_page.h"

namespace quillon::cli {

namespace {

// The result of the lookup is stored before it is tested, so a refused name leaves `chip` empty,
// even if an earlier --chip had set it.
bool ReadChip(const std::string& value, OperationOptions& options, std::string& error) {
  options.chip = ChipTypeEntryNamed(value);
  if (!options.chip) error = "--chip takes one of " + ChipTypeEntryList() + ", not \"" + value + "\"";
  return options.chip.has_value();
}

// Splits at the first dash: 1FF0-1FFF gives the pair 1FF0 and 1FFF. A missing dash or an empty
// side is refused, but the digits are not checked here, so XY-Z passes as text.
bool ReadSkip(const std::string& value, OperationOptions& options, std::string& error) {
  const std::size_t dash = value.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == value.size()) {
    error = "--skip takes FIRST-LAST in hexadecimal, such as 1FF0-1FFF";
    return false;
  }
  options.skip = std::make_pair(value.substr(0, dash), value.substr(dash + 1));
  return true;
}

// The name is checked before it is stored, so a refused one leaves the earlier value in place.
bool ReadCodePage(const std::string& value, OperationOptions& options, std::string& error) {
  if (!CodePage::IsKnown(value)) {
    error = "unknown code page: " + value;
    return false;
  }
  options.codePage = value;
  return true;
}

// The value as it is, into `field`: the command checks it where it is used.
template <std::optional<std::string> OperationOptions::*field>
bool ReadText(const std::string& value, OperationOptions& options, std::string& /*error*/) {
  options.*field = value;
  return true;
}

// A switch: present is on.
template <bool OperationOptions::*flag>
bool SetSwitch(const std::string& /*value*/, OperationOptions& options, std::string& /*error*/) {
  options.*flag = true;
  return true;
}

// Row order is the order within each group of the usage line and the help text. A row whose reader
// is nullptr must be taken out of the words before the readers run, since there is nothing to
// call. An empty usage string hides a row from the usage line, as with --hex, which the --length
// row already shows; a null help text hides it from the help.
constexpr DeviceOption kDeviceOptions[]{
    {"--chip", "MODEL", OptionSet::Operation, nullptr, "select MODEL in the chip-type list first: {models}", ReadChip},
    {"--start", "HEX", OptionSet::Operation, nullptr, "start address (default 0000, or 0000 after opening IMAGE)",
     ReadText<&OperationOptions::start>},
    {"--length", "N", OptionSet::Operation, "[--length N [--hex]]",
     "length in decimal (default 16384, or the size of IMAGE); --hex: N is hexadecimal",
     ReadText<&OperationOptions::length>},
    {"--hex", nullptr, OptionSet::Operation, "", nullptr, SetSwitch<&OperationOptions::hex>},
    {"--skip", "FIRST-LAST", OptionSet::Operation, nullptr,
     "the verify skips this address window (hexadecimal), as with \"校验忽略\" checked", ReadSkip},
    {"--rollnum", nullptr, OptionSet::Operation, nullptr,
     "rolling-code burning on for this run (refused, before anything is sent, when it cannot)",
     SetSwitch<&OperationOptions::rollnum>},
    {"--cp", "DIR", OptionSet::Operation, nullptr,
     "the CP directory (default: the operator's setting): the codes of --rollnum, and the\n"
     "production journal every operation writes its line in, rolling code or not",
     ReadText<&OperationOptions::cpDirectory>},
    {"--code-page", "NAME", OptionSet::Operation, nullptr,
     "8-bit code page of the CP files and the firmware text (default: the locale's)", ReadCodePage},
    {"--force", nullptr, OptionSet::Burn, nullptr,
     "burn, auto: burn a chip that refuses read-out (locked) although nothing can be checked",
     SetSwitch<&OperationOptions::force>},
#ifdef QUILLON_CODE_DATABASE
    // burn and auto with --rollnum: the codes come from the code database.
    {"--db", "URL", OptionSet::Burn, "[--db URL [--db-password-file FILE]]",
     "burn, auto with --rollnum: the codes come from this code database (else QUILLON_DB), never\n"
     "from CP_Config_File2.txt; the CP directory still gives the sync code lists",
     nullptr},
    {"--db-password-file", "FILE", OptionSet::Burn, "",
     "the database password (else QUILLON_DB_PASSWORD_FILE, the URL or PGPASSWORD)", nullptr},
    {"--station", "NAME", OptionSet::Burn, "",
     "burn, auto with --db: this station's name in the code database (else QUILLON_STATION, else the\n"
     "host name)",
     nullptr},
#endif
    {"--all", nullptr, OptionSet::Erase, "", nullptr, SetSwitch<&OperationOptions::eraseAll>},
};

// Rows marked Operation match every set: Burn takes --chip and --force, Erase takes --chip but not
// --force. Asking for Operation itself gives the shared rows alone.
bool Takes(OptionSet set, const DeviceOption& option) {
  return option.takenBy == OptionSet::Operation || option.takenBy == set;
}

std::string Head(const DeviceOption& option) {
  return option.value == nullptr ? std::string(option.name) : std::string(option.name) + " " + option.value;
}

// nullptr and "" differ here: nullptr builds the default, such as [--chip MODEL], while "" is
// returned as it is and the caller drops it.
std::string UsageOf(const DeviceOption& option) {
  return option.usage != nullptr ? std::string(option.usage) : "[" + Head(option) + "]";
}

// One entry of the help text: the head in the first column, its text from column 21 (or three spaces after a long
// head), every further line indented to that column.
std::string HelpEntry(const std::string& head, std::string_view text) {
  constexpr std::size_t kTextColumn = 21;
  std::string entry = "  " + head;
  // Keeps at least two spaces between head and text. "--skip FIRST-LAST" makes an entry of 19
  // characters and gets exactly 2; "--db-password-file FILE" makes 25, past the column, and gets
  // 3, so its first line starts further right than any line after it would.
  entry += entry.size() + 2 <= kTextColumn ? std::string(kTextColumn - entry.size(), ' ') : std::string(3, ' ');
  for (const char c : text) {
    entry += c;
    if (c == '\n') entry += std::string(kTextColumn, ' ');
  }
  return entry + "\n";
}

// Replaces the first {models} only, when the help is built, so the list shown is the same
// ChipTypeEntryList that ReadChip names in its error.
std::string WithModels(std::string_view help) {
  constexpr std::string_view kModels = "{models}";
  std::string text(help);
  if (const std::size_t at = text.find(kModels); at != std::string::npos) {
    text.replace(at, kModels.size(), ChipTypeEntryList());
  }
  return text;
}

}  // namespace

std::span<const DeviceOption> DeviceOptions() { return kDeviceOptions; }

// The comparison is by content and exact, so abbreviations are not found. A row of another set
// gives nullptr just as an unknown name does.
const DeviceOption* DeviceOptionOf(OptionSet set, std::string_view name) {
  const auto row = std::find_if(std::begin(kDeviceOptions), std::end(kDeviceOptions),
                                [&](const DeviceOption& option) { return Takes(set, option) && name == option.name; });
  return row == std::end(kDeviceOptions) ? nullptr : row;
}

std::vector<CliOption> OptionsOf(OptionSet set) {
  std::vector<CliOption> options;
  for (const DeviceOption& option : kDeviceOptions) {
    // A switch passes its nullptr value on, which is how the command table can tell it from an
    // option that takes a word.
    if (Takes(set, option)) options.push_back({option.name, option.value});
  }
  return options;
}

std::string DeviceOptionsUsage(OptionSet set) {
  std::string usage;
  const auto append = [&](bool ownOnes) {
    for (const DeviceOption& option : kDeviceOptions) {
      // Skips a row unless its being set-specific equals `ownOnes`. For Burn, the first pass takes
      // --force and the second --chip; for Operation, the first pass adds nothing.
      if (!Takes(set, option) || (option.takenBy != OptionSet::Operation) != ownOnes) continue;
      // Dropping empty parts avoids stray double spaces.
      if (const std::string part = UsageOf(option); !part.empty()) usage += " " + part;
    }
  };
  append(true);
  append(false);
  // These common options have no rows in the table, so their text is kept here and, separately, in
  // DeviceOptionsHelp.
  return usage + " [--emulate DIR]... [--box ID] [--trace] [--yes]";
}

std::string DeviceOptionsHelp() {
  std::string help;
  const auto append = [&](bool everyCommand) {
    for (const DeviceOption& option : kDeviceOptions) {
      // No set is tested, so the help lists burn's options for every command; rows without help
      // text, --hex and --all, are left out.
      if (option.help == nullptr || (option.takenBy == OptionSet::Operation) != everyCommand) continue;
      help += HelpEntry(Head(option), WithModels(option.help));
    }
  };
  append(true);
  // Placed between the two passes, so the common options follow the shared rows and come before
  // those of a single set.
  help += HelpEntry("--emulate DIR, --box ID, --trace, --yes", "as before the command name");
  append(false);
  return help + "exit status: 0 success, 1 failure, 2 usage error\n";
}

}  // namespace quillon::cli
