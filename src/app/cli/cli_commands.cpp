#include "app/cli/cli_commands.h"

#include "app/cli/cli_device.h"
#include "app/cli/cli_cp.h"
#include "app/cli/cli_hash.h"
#include "app/cli/cli_image.h"
#include "app/cli/cli_journal.h"
#include "app/cli/cli_operations.h"

namespace quillon::cli {

namespace {

// The options of the commands that work on the CP directory.
std::vector<CliOption> CpDirectoryOptions() { return {{"--cp", "DIR"}, {"--code-page", "NAME"}}; }

// The options of the commands that run an operation against the programmer (see `burn --help`).
std::vector<CliOption> OperationOptions() {
  return {{"--chip", "MODEL"}, {"--start", "HEX"},   {"--length", "N"},        {"--hex", nullptr},
          {"--skip", "FIRST-LAST"}, {"--rollnum", nullptr}, {"--cp", "DIR"}, {"--code-page", "NAME"}};
}

std::vector<CliOption> JournalOptions() { return {{"--cp", "DIR"}, {"--code-page", "NAME"}, {"--json", nullptr}}; }

// Burn and auto also take --force: burn a chip that refuses read-out without the check before the burn.
std::vector<CliOption> BurnOptions() {
  std::vector<CliOption> options = OperationOptions();
  options.push_back({"--force", nullptr});
  return options;
}

std::vector<CliOption> EraseOptions() {
  std::vector<CliOption> options = OperationOptions();
  options.push_back({"--all", nullptr});
  return options;
}

}  // namespace

const std::vector<CliCommand>& AllCommands() {
  static const std::vector<CliCommand> commands{
      {"command", "command NAME [ARGS]  one programmer command (without NAME: the list)", RunDeviceCommand, {}},
      {"md5", "md5 FILE | md5 --text STRING [--encoding ansi|unicode] [--code-page NAME]", RunMd5Command,
       {{"--text", "STRING"}, {"--encoding", "ansi|unicode"}, {"--code-page", "NAME"}}},
      {"md5list", "md5list generate|verify blocks|lines DATA LIST", RunMd5ListCommand, {}},
      {"convert", "convert IN OUT        open image file IN and save it as OUT (hex, bin, hexbin by extension)",
       RunConvert, {}},
      {"find", "find FILE PATTERN     open FILE and log every place the hex PATTERN occurs", RunFind, {}},
      {"overview", "overview FILE         open FILE and log how many bits of the image are 1", RunOverview, {}},
      {"rf-addresses", "rf-addresses", RunRfAddressesCommand, {}},
      {"cp", "cp check | cp hash generate|verify [--entries 1,2,3,4,5]  [--cp DIR] [--code-page NAME]", RunCpCommand,
       {{"--cp", "DIR"}, {"--code-page", "NAME"}, {"--entries", "LIST"}}},
      {"rollnum", "rollnum show | set TEXT | step +1|-1  [--cp DIR] [--code-page NAME]", RunRollnumCommand,
       CpDirectoryOptions()},
      {"journal", "journal check | export --json  [--cp DIR]   the production journal: prove every code unique",
       RunJournalCommand, JournalOptions()},
      {"burn", "burn IMAGE            open IMAGE and burn it (\"烧写\"); options: burn --help", RunBurnCommand,
       BurnOptions()},
      {"verify", "verify IMAGE          open IMAGE and verify the chip against it (\"校验\")", RunVerifyCommand,
       OperationOptions()},
      {"read", "read OUT              read the chip (\"读取\") and save the image as OUT", RunReadCommand,
       OperationOptions()},
      {"auto", "auto IMAGE            open IMAGE and run the automatic sequence (\"自动\")", RunAutoCommand,
       BurnOptions()},
      {"erase", "erase RANGE | erase --all   erase flash blocks FIRST[-LAST] (\"擦除\")", RunEraseCommand,
       EraseOptions()},
      {"lock", "lock                  lock the chip against read-out (\"加密\")", RunLockCommand, OperationOptions()},
      {"blank-check", "blank-check           check that the chip is blank (\"查空\")", RunBlankCheckCommand,
       OperationOptions()},
      {"bist-blank-test", "bist-blank-test       OTP self test \"查空测试\"", RunBistBlankTestCommand,
       OperationOptions()},
      {"bist-word-bit-line-test", "bist-word-bit-line-test   OTP self test \"字位线测试\"",
       RunBistWordBitLineTestCommand, OperationOptions()},
      {"bist-pre-program-test", "bist-pre-program-test OTP self test \"预编程测试\"", RunBistPreProgramTestCommand,
       OperationOptions()},
      {"otp-spi-reset", "otp-spi-reset         \"OTP SPI 复位\"", RunOtpSpiResetCommand, OperationOptions()},
      {"detect", "detect                detect the chip model and set it (\"芯片检测\")", RunDetectCommand,
       OperationOptions()},
      {"chip-id", "chip-id               log the chip identifier", RunChipIdCommand, OperationOptions()},
      {"version", "version               log the versions of tool and firmware (\"版本信息\")", RunVersionCommand,
       OperationOptions()},
  };
  return commands;
}

const CliCommand* FindCommand(const std::string& name) {
  for (const CliCommand& command : AllCommands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

const CliOption* FindOptionOf(const CliCommand& command, const std::string& name) {
  for (const CliOption& option : command.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

const CliOption* FindCommandOption(const std::string& name) {
  for (const CliCommand& command : AllCommands()) {
    if (const CliOption* option = FindOptionOf(command, name)) return option;
  }
  return nullptr;
}

}  // namespace quillon::cli
