#include "app/cli/cli_arguments.h"

#include <cstddef>
#include <string_view>

#include "app/cli/cli_commands.h"
#include "platform/language.h"

namespace quillon::cli {

namespace {

enum class Taken { No, Yes, Error };

// A folder or a file given as an empty word (--cp "$UNSET") names nothing: refused as a usage error rather than
// taken as the current folder or left to fail somewhere inside the command.
bool RefuseEmptyPath(const std::string& option, const char* valueName, const std::string& value, std::string& error) {
  const std::string_view kind = valueName == nullptr ? std::string_view() : std::string_view(valueName);
  if (!value.empty() || (kind != "DIR" && kind != "FILE")) return false;
  error = option + " needs a " + (kind == "DIR" ? "folder" : "file") + ", not an empty word";
  return true;
}

// Takes the common option at words[index] into `global`, with its value (index moves past it).
Taken TakeCommonOption(const std::vector<std::string>& words, std::size_t& index, GlobalOptions& global,
                       std::string& error) {
  const std::string& word = words[index];
  if (word == "--trace") {
    global.trace = true;
  } else if (word == "--yes") {
    global.yes = true;
  } else if (word == "--emulate") {
    if (index + 1 >= words.size()) {
      error = "--emulate needs a folder";
      return Taken::Error;
    }
    if (RefuseEmptyPath(word, "DIR", words[index + 1], error)) return Taken::Error;
    global.emulateDirs.push_back(words[++index]);
  } else if (word == "--lang") {
    if (index + 1 >= words.size()) {
      error = "--lang needs a language: zh or en";
      return Taken::Error;
    }
    const std::string& name = words[++index];
    if (!ParseLanguage(name)) {
      error = "--lang takes zh or en, not '" + name + "'";
      return Taken::Error;
    }
    global.language = name;
  } else if (word == "--box") {
    if (index + 1 >= words.size()) {
      error = "--box needs a serial number or path";
      return Taken::Error;
    }
    global.box = words[++index];
  } else {
    return Taken::No;
  }
  return Taken::Yes;
}

// "cp, rollnum, burn, ...": the commands that take the option `name`.
std::string CommandsTaking(const std::string& name) {
  std::string list;
  for (const CliCommand& command : AllCommands()) {
    if (FindOptionOf(command, name) == nullptr) continue;
    if (!list.empty()) list += ", ";
    list += command.name;
  }
  return list;
}

bool IsOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words, std::string& error) {
  CommandLine line;
  // Before the command name: the common options, --help, --version, and the options of some command, with their
  // values, kept for the command once it is known.
  CommandArgs early;
  std::size_t index = 0;
  for (; index < words.size(); ++index) {
    const std::string& word = words[index];
    if (word == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (word == "--help" || word == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    }
    const Taken common = TakeCommonOption(words, index, line.global, error);
    if (common == Taken::Error) return std::nullopt;
    if (common == Taken::Yes) continue;
    if (!IsOption(word)) break;
    const CliOption* option = FindCommandOption(word);
    if (option == nullptr) {
      error = "unknown option: " + word;
      return std::nullopt;
    }
    early.push_back(word);
    if (option->value != nullptr) {
      if (index + 1 >= words.size()) {
        error = word + " needs " + option->value;
        return std::nullopt;
      }
      if (RefuseEmptyPath(word, option->value, words[index + 1], error)) return std::nullopt;
      early.push_back(words[++index]);
    }
  }
  if (index >= words.size()) {
    if (!early.empty()) {
      error = early.front() + " needs a command after it (" + CommandsTaking(early.front()) + ")";
      return std::nullopt;
    }
    return line;  // Action::NoCommand
  }

  const std::string& name = words[index];
  line.command = FindCommand(name);
  if (line.command == nullptr) {
    error = "unknown command: " + name;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < early.size(); ++i) {
    const CliOption* option = FindOptionOf(*line.command, early[i]);
    if (option == nullptr) {
      error = early[i] + " is an option of " + CommandsTaking(early[i]) + "; " + name + " does not take it";
      return std::nullopt;
    }
    if (option->value != nullptr) ++i;
  }

  // After the name: the common options are taken out wherever they stand, except as the value of one of the
  // command's options (md5 --text --yes hashes the text "--yes").
  line.args = early;
  for (++index; index < words.size(); ++index) {
    const std::string& word = words[index];
    if (const CliOption* option = FindOptionOf(*line.command, word); option != nullptr && option->value != nullptr) {
      line.args.push_back(word);
      if (index + 1 < words.size()) {
        if (RefuseEmptyPath(word, option->value, words[index + 1], error)) return std::nullopt;
        line.args.push_back(words[++index]);
      }
      continue;
    }
    const Taken common = TakeCommonOption(words, index, line.global, error);
    if (common == Taken::Error) return std::nullopt;
    if (common == Taken::No) line.args.push_back(word);
  }
  line.action = CommandLine::Action::Run;
  return line;
}

}  // namespace quillon::cli
