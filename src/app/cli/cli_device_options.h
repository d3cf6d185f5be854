#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/cli_command.h"

// The options of the device commands (burn, verify, read, ..., version), one row each: its name and value word, which
// commands take it, its place in the usage line and the help text, and how its value is read. The command table's
// option lists, the usage lines, `COMMAND --help` and the parser all come from these rows, so a new option is one
// row here and the code that uses its value.
namespace quillon::cli {

// What a device command reads from its words: the window's fields and switches for one run.
struct OperationOptions {
  std::optional<std::string> chip;
  std::optional<std::string> start;
  std::optional<std::string> length;
  bool hex = false;
  std::optional<std::pair<std::string, std::string>> skip;
  bool rollnum = false;
  std::optional<std::string> cpDirectory;
  std::optional<std::string> codePage;
  bool eraseAll = false;
  bool force = false;               // burn, auto: burn a chip that refuses read-out without the check before the burn
  std::optional<std::string> word;  // IMAGE, OUT or RANGE
};

// Which options a device command takes besides the common ones; a row taken by `Operation` goes with every one.
enum class OptionSet { Operation, Burn, Erase };

struct DeviceOption {
  const char* name;   // "--start"
  const char* value;  // the word that follows it ("HEX"), nullptr for a switch
  OptionSet takenBy;  // OptionSet::Operation: every device command; Burn: burn and auto; Erase: erase
  // Its part of the usage line: nullptr for "[NAME VALUE]", "" for none (it is shown with another option, or in the
  // command's argument as erase's --all).
  const char* usage;
  // Its text in `COMMAND --help`, after the name; a '\n' starts a further line, "{models}" stands for the chip
  // models. nullptr: not listed.
  const char* help;
  // Reads the option (`value` empty for a switch) into `options`; false with the reason in `error`. nullptr for the
  // code database's options, which are taken out of the words before (cli_db_options.h).
  bool (*read)(const std::string& value, OperationOptions& options, std::string& error);
};

// Every row, in the order of the help text.
std::span<const DeviceOption> DeviceOptions();

// The row of `name` among those `set` takes; nullptr when the commands of `set` do not take it.
const DeviceOption* DeviceOptionOf(OptionSet set, std::string_view name);

// The options of `set`, for the command table.
std::vector<CliOption> OptionsOf(OptionSet set);

// The options' part of the usage line of a command of `set`: its own ones first, then those of every device
// command and the common ones (" [--force] ... [--chip MODEL] ... [--yes]").
std::string DeviceOptionsUsage(OptionSet set);

// The lines of `COMMAND --help` after the usage line, the same for every device command.
std::string DeviceOptionsHelp();

}  // namespace quillon::cli
