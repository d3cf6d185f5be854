/*
 * Builds the one table that command lookup, option lookup and the help order rest on. The first
 * call of AllCommands gathers the fixed rows, then the device operations, gang, identify and, with
 * QUILLON_CODE_DATABASE defined, the database commands; later calls return the same vector.
 * FindCommand and FindCommandOption scan it front to back, so the first match wins. The pointers
 * they return lead into that static table and stay valid while the program runs.
 */
#include "app/cli/cli_commands.h"

#include "app/cli/cli_boxes.h"
#include "app/cli/cli_device.h"
#include "app/cli/cli_gang.h"
#include "app/cli/cli_cp.h"
#include "app/cli/cli_hash.h"
#include "app/cli/cli_identify.h"
#include "app/cli/cli_image.h"
#include "app/cli/cli_journal.h"
#include "app/cli/cli_operations.h"

#include "image/image_format_texts.h"

#ifdef QUILLON_CODE_DATABASE
#include "app/cli/cli_db.h"
#endif

namespace quillon::cli {

namespace {

// The options of the commands that work on the CP directory.
std::vector<CliOption> CpDirectoryOptions() { return {{"--cp", "DIR"}, {"--code-page", "NAME"}}; }

// Without QUILLON_CODE_DATABASE the database options are not declared at all, so a lookup of --db
// in the gang row gives nullptr.
std::vector<CliOption> GangCommandOptions() {
  std::vector<CliOption> options{{"--boxes", "ID,..."}, {"--all", nullptr},  {"--rollnum", nullptr},
                                 {"--cp", "DIR"},       {"--chip", "MODEL"}, {"--code-page", "NAME"},
                                 {"--force", nullptr}};
#ifdef QUILLON_CODE_DATABASE
  options.insert(options.end(), {{"--db", "URL"}, {"--db-password-file", "FILE"}, {"--station", "NAME"}});
#endif
  return options;
}

}  // namespace

const std::vector<CliCommand>& AllCommands() {
  // A lambda fills the table so that rows can be appended in steps while the finished vector is
  // const. Nothing may change it later, because a growing vector would move the rows that callers
  // hold pointers to.
  static const std::vector<CliCommand> commands = [] {
    // The names are bare pointers and need text that outlives the table, such as these literals.
    // The usage is a std::string because the convert row joins its line from
    // ImageFormatExtensions() while the table is built.
    std::vector<CliCommand> all{
        {"boxes",
         "boxes                 list the connected programmer boxes: path, serial number, product",
         RunBoxesCommand,
         {}},
        {"command", "command NAME [ARGS] [--cp DIR]  one programmer command (without NAME: the list)", RunDeviceCommand,
         CpDirectoryOptions()},
        {"md5",
         "md5 FILE | md5 --text STRING [--encoding ansi|unicode] [--code-page NAME]",
         RunMd5Command,
         {{"--text", "STRING"}, {"--encoding", "ansi|unicode"}, {"--code-page", "NAME"}}},
        {"md5list", "md5list generate|verify blocks|lines DATA LIST", RunMd5ListCommand, {}},
        {"convert",
         "convert IN OUT        open image file IN and save it as OUT (" + ImageFormatExtensions() + " by extension)",
         RunConvert,
         {}},
        {"find", "find FILE PATTERN     open FILE and log every place the hex PATTERN occurs", RunFind, {}},
        {"overview", "overview FILE         open FILE and log how many bits of the image are 1", RunOverview, {}},
        {"rf-addresses", "rf-addresses", RunRfAddressesCommand, {}},
        {"cp",
         "cp check | cp hash generate|verify [--entries 1,2,3,4,5]  [--cp DIR] [--code-page NAME]",
         RunCpCommand,
         {{"--cp", "DIR"}, {"--code-page", "NAME"}, {"--entries", "LIST"}}},
        {"rollnum", "rollnum show | set TEXT | step +1|-1  [--cp DIR] [--code-page NAME]", RunRollnumCommand,
         CpDirectoryOptions()},
        {"journal",
         "journal check | export --json | report --html FILE [--since TIME]  [--cp DIR] [--db URL [--csv FILE]...]   "
         "the production journal: prove every code unique, export it, or its statistics as one HTML page",
         RunJournalCommand, JournalOptions()},
    };
    // The device commands come from their own table, which also tells the operation each one runs.
    for (CliCommand& command : OperationCommands()) all.push_back(std::move(command));
    // Several boxes at once: the automatic sequence on each, from one code source.
    all.push_back(CliCommand{"gang",
                             "gang auto IMAGE [--boxes ID,...|--all] [--rollnum --cp DIR] [--chip MODEL]  one chip "
                             "on every box at once",
                             RunGangCommand, GangCommandOptions()});
    // A chip back from the field: its rolling code and the journal's history of it.
    all.push_back(CliCommand{"identify",
                             "identify [--cp DIR | --db URL] [--chip MODEL]   read the chip's rolling code and print "
                             "its production history",
                             RunIdentifyCommand, IdentifyOptions()});
#ifdef QUILLON_CODE_DATABASE
    // The code database of a line with several stations; its own file keeps the commands apart.
    for (CliCommand& command : DatabaseCommands()) all.push_back(std::move(command));
#endif
    return all;
  }();
  return commands;
}

// The whole name must match: "md5" finds its own row and not "md5list".
const CliCommand* FindCommand(const std::string& name) {
  for (const CliCommand& command : AllCommands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// Several rows may declare one option: --cp is met first in the "command" row, although cp and
// rollnum have it too. A new row that reuses a name should agree on whether a value follows, since
// the later declaration is not seen here.
const CliOption* FindCommandOption(const std::string& name) {
  for (const CliCommand& command : AllCommands()) {
    if (const CliOption* option = FindOptionOf(command, name)) return option;
  }
  return nullptr;
}

}  // namespace quillon::cli
