#include "app/cli/cli_device.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "app/cli/cli_boxes.h"
#include "app/cli/cli_cp_options.h"
#include "app/cli/cli_workbench.h"
#include "device/chip_models.h"
#include "device/command_operations.h"
#include "operations/device_operations.h"
#include "operations/labelled_commands.h"
#include "platform/progress.h"
#include "platform/text_format.h"

namespace quillon::cli {

namespace {

// A whole word as an unsigned number: decimal, or hexadecimal with "0x". Nothing for anything else.
std::optional<std::uint32_t> ParseWord(std::string_view word) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (word.empty() || ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// What a command runs with: the Workbench of this run (its operations log and journal as the window's buttons
// do) and, for the commands that have no operation of their own, the box itself.
struct DeviceRun {
  CliWorkbench& cli;
  DeviceSeams& seams;
  DeviceOperations& Operations() { return cli.Bench().Device(); }
};

// Runs the operation and fills the line to print on success; false when the box did not carry it out.
using Runner = std::function<bool(DeviceRun&, std::string& line)>;

// Makes the runner from the command's arguments (already counted); nothing when an argument is not a number.
using RunnerMaker = std::optional<Runner> (*)(const CommandArgs& args);

// The window's labelled button: logged and journaled as it is, while the script still gets the box's result byte.
// A line the journal did not take fails the command, as it fails the button.
template <const LabelledCommand& Command>
std::optional<Runner> MakeLabelled(const CommandArgs&) {
  return [](DeviceRun& run, std::string& line) {
    DeviceOperations& operations = run.Operations();
    static_cast<void>(operations.RunLabelledCommand(Command));
    const auto& answer = operations.LastAnswer();
    if (!answer || !operations.LastJournalWritten()) return false;
    line = StrFormat("0x%02X", *answer);
    return true;
  };
}

// "擦除" with the erase fields set as the command says; the line is the range of blocks the box reports erased.
Runner EraseRunner(bool all, std::string range) {
  return [all, range = std::move(range)](DeviceRun& run, std::string& line) {
    run.cli.fields.eraseAll = all;
    run.cli.fields.eraseRange = range;
    DeviceOperations& operations = run.Operations();
    if (!operations.EraseFlash()) return false;
    const auto& erased = operations.LastErasedBlocks();
    if (!erased) return false;
    line = StrFormat("%u-%u", erased->first, erased->last);
    return true;
  };
}

std::optional<Runner> MakeEraseBlocks(const CommandArgs& args) {
  const auto first = ParseWord(args[1]);
  const auto last = ParseWord(args[2]);
  if (!first || !last) return std::nullopt;
  // The erase range field reads decimal block numbers; any 32-bit number written so reads back as itself.
  return EraseRunner(false, StrFormat("%u-%u", *first, *last));
}

std::optional<Runner> MakeEraseAll(const CommandArgs&) { return EraseRunner(true, ""); }

// A code of the chip model table is the chip-type list's selection, logged as the window logs it (a KV5520's also
// reads the chip id, and fails without it, as selecting it there does). A code the table does not know has no entry
// in that list: it goes to the box as it is, for trying out a box's firmware.
std::optional<Runner> MakeSetChipType(const CommandArgs& args) {
  const auto code = ParseWord(args[1]);
  if (!code || *code > 0xFF) return std::nullopt;
  return [code = static_cast<std::uint8_t>(*code)](DeviceRun& run, std::string& line) {
    const ChipModelSpec* model = ChipModelOfChipType(code);
    if (model != nullptr) {
      run.cli.fields.SelectChipTypeEntry(std::string(model->name));
      if (!run.Operations().SelectChipType()) return false;
    } else if (!SetChipType(run.seams, code)) {
      return false;
    }
    line = "OK";
    return true;
  };
}

// The chip id, the detection and the versions are logged as their window buttons and CLI twins log them, and, as
// there, not journaled: they touch no chip's contents.
std::optional<Runner> MakeGetChipId(const CommandArgs&) {
  return [](DeviceRun& run, std::string& line) {
    DeviceOperations& operations = run.Operations();
    if (!operations.ReadChipId()) return false;
    line = "0x" + operations.ChipId();
    return true;
  };
}

// "芯片检测", which also selects the model detected. The script gets the model code and, as ever, success whenever
// the box answered the detection, whatever model it named.
std::optional<Runner> MakeDetectChip(const CommandArgs&) {
  return [](DeviceRun& run, std::string& line) {
    DeviceOperations& operations = run.Operations();
    static_cast<void>(operations.DetectChipType());
    const auto& model = operations.LastDetectedModel();
    if (!model) return false;
    line = StrFormat("0x%02X", *model);
    return true;
  };
}

// "版本信息": the firmware's text goes to the script as the box answered it, unconverted.
std::optional<Runner> MakeGetFirmwareVersion(const CommandArgs&) {
  return [](DeviceRun& run, std::string& line) {
    DeviceOperations& operations = run.Operations();
    if (!operations.ShowVersions()) return false;
    line = operations.FirmwareText();
    return true;
  };
}

struct DeviceCommand {
  const char* name;
  const char* arguments;  // for the usage line
  std::size_t argumentCount;
  RunnerMaker make;
};

constexpr DeviceCommand kDeviceCommands[]{
    {"enter-otp-spi-mode", "", 0, MakeLabelled<kEnterOtpSpiModeCommand>},
    {"exit-otp-spi-mode", "", 0, MakeLabelled<kExitOtpSpiModeCommand>},
    {"lock", "", 0, MakeLabelled<kLockCommand>},
    {"blank-check", "", 0, MakeLabelled<kBlankCheckCommand>},
    {"otp-spi-reset", "", 0, MakeLabelled<kOtpSpiResetCommand>},
    {"bist-blank-test", "", 0, MakeLabelled<kBistBlankTestCommand>},
    {"bist-word-bit-line-test", "", 0, MakeLabelled<kBistWordBitLineTestCommand>},
    {"bist-pre-program-test", "", 0, MakeLabelled<kBistPreProgramTestCommand>},
    {"erase-blocks", " FIRST LAST", 2, MakeEraseBlocks},
    {"erase-all", "", 0, MakeEraseAll},
    {"set-chip-type", " CODE", 1, MakeSetChipType},
    {"detect-chip", "", 0, MakeDetectChip},
    {"get-chip-id", "", 0, MakeGetChipId},
    {"get-firmware-version", "", 0, MakeGetFirmwareVersion},
};

std::string CommandList() {
  std::string list;
  for (const auto& command : kDeviceCommands) list += StrFormat("\n  %s%s", command.name, command.arguments);
  return list;
}

}  // namespace

int RunDeviceCommand(CliEnvironment& env, const CommandArgs& commandArgs) {
  std::string error;
  const auto cpOptions = ReadCpOptions(commandArgs, CpOptionKind::Plain, error);
  if (!cpOptions) return UsageError("command: " + error);
  const CommandArgs& args = cpOptions->words;
  if (args.empty()) {
    // The list is the answer asked for, not a mistake.
    std::printf("programmer commands (quillon-cli command NAME [ARGS]):%s\n", CommandList().c_str());
    return kExitOk;
  }
  const std::string& name = args[0];
  const DeviceCommand* command = nullptr;
  for (const auto& candidate : kDeviceCommands) {
    if (name == candidate.name) command = &candidate;
  }
  if (command == nullptr) return UsageError("unknown device command: " + name + "; known:" + CommandList());
  if (args.size() != 1 + command->argumentCount) {
    return UsageError(StrFormat("usage: command %s%s", command->name, command->arguments));
  }
  const auto runner = command->make(args);
  if (!runner) {
    return UsageError(StrFormat("usage: command %s%s (numbers in decimal or 0x hexadecimal%s)", command->name,
                                command->arguments, command->argumentCount == 1 ? ", CODE at most 0xFF" : ""));
  }

  const ChosenTransport chosen = ChooseTransport(env.Options());
  if (!chosen.transport) return chosen.exitStatus;
  // Standard output is the raw answer alone; the operator's log goes to standard error.
  CliWorkbench cli(env, *chosen.transport, CodePageOf(*cpOptions), LogStream::StandardError);
  cli.UseCpDirectory(cpOptions->cpDirectory);
  NullProgress progress;
  DeviceSeams seams{*chosen.transport, env.console(), env.prompter(), progress, env.sleeper()};
  DeviceRun run{cli, seams};
  std::string line;
  const bool done = (*runner)(run, line);
  cli.FlushLog();
  if (!done) {
    std::fprintf(stderr, "quillon-cli: %s failed\n", name.c_str());
    return kExitFailed;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace quillon::cli
