#include "app/cli/cli_operations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_boxes.h"
#include "app/cli/cli_cp_options.h"
#include "app/cli/cli_device_options.h"
#include "app/cli/cli_station.h"
#include "app/cli/cli_workbench.h"
#include "image/image_file_commands.h"
#include "operations/device_operations.h"
#include "operations/labelled_commands.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/text_format.h"
#include "rollnum/rollnum_engine.h"

namespace quillon::cli {

namespace {

enum class Operation {
  Burn,
  Verify,
  Read,
  Auto,
  Erase,
  Lock,
  BlankCheck,
  BistBlankTest,
  BistWordBitLineTest,
  BistPreProgramTest,
  OtpSpiReset,
  Detect,
  ChipId,
  Version,
};

// One row per command: everything the parser, the help text and the dispatch need to know of it.
struct OperationSpec {
  Operation operation;
  const char* name;
  const char* argument;  // the one word it takes ("IMAGE", "OUT", "RANGE"), or nullptr for none
  const LabelledCommand* labelled;
  OptionSet options;
  const char* help;  // the line of `quillon-cli --help`
};

constexpr OperationSpec kSpecs[]{
    {Operation::Burn, "burn", "IMAGE", nullptr, OptionSet::Burn,
     "burn IMAGE            open IMAGE and burn it (\"烧写\"); options: burn --help"},
    {Operation::Verify, "verify", "IMAGE", nullptr, OptionSet::Operation,
     "verify IMAGE          open IMAGE and verify the chip against it (\"校验\")"},
    {Operation::Read, "read", "OUT", nullptr, OptionSet::Operation,
     "read OUT              read the chip (\"读取\") and save the image as OUT"},
    {Operation::Auto, "auto", "IMAGE", nullptr, OptionSet::Burn,
     "auto IMAGE            open IMAGE and run the automatic sequence (\"自动\")"},
    {Operation::Erase, "erase", "RANGE", nullptr, OptionSet::Erase,
     "erase RANGE | erase --all   erase flash blocks FIRST[-LAST] (\"擦除\")"},
    {Operation::Lock, "lock", nullptr, &kLockCommand, OptionSet::Operation,
     "lock                  lock the chip against read-out (\"加密\")"},
    {Operation::BlankCheck, "blank-check", nullptr, &kBlankCheckCommand, OptionSet::Operation,
     "blank-check           check that the chip is blank (\"查空\")"},
    {Operation::BistBlankTest, "bist-blank-test", nullptr, &kBistBlankTestCommand, OptionSet::Operation,
     "bist-blank-test       OTP self test \"查空测试\""},
    {Operation::BistWordBitLineTest, "bist-word-bit-line-test", nullptr, &kBistWordBitLineTestCommand,
     OptionSet::Operation, "bist-word-bit-line-test   OTP self test \"字位线测试\""},
    {Operation::BistPreProgramTest, "bist-pre-program-test", nullptr, &kBistPreProgramTestCommand, OptionSet::Operation,
     "bist-pre-program-test OTP self test \"预编程测试\""},
    {Operation::OtpSpiReset, "otp-spi-reset", nullptr, &kOtpSpiResetCommand, OptionSet::Operation,
     "otp-spi-reset         \"OTP SPI 复位\""},
    {Operation::Detect, "detect", nullptr, nullptr, OptionSet::Operation,
     "detect                detect the chip model and set it (\"芯片检测\")"},
    {Operation::ChipId, "chip-id", nullptr, nullptr, OptionSet::Operation,
     "chip-id               log the chip identifier"},
    {Operation::Version, "version", nullptr, nullptr, OptionSet::Operation,
     "version               log the versions of tool and firmware (\"版本信息\")"},
};

const OperationSpec& SpecOf(Operation operation) {
  return *std::find_if(std::begin(kSpecs), std::end(kSpecs),
                       [operation](const OperationSpec& spec) { return spec.operation == operation; });
}

// The command's words; the common options (--emulate, --trace, --yes) were taken out before (cli_arguments.h).
std::optional<OperationOptions> ReadOptions(const OperationSpec& spec, const CommandArgs& args, std::string& error) {
  OperationOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (const DeviceOption* option = DeviceOptionOf(spec.options, word); option != nullptr && option->read != nullptr) {
      std::string value;
      if (option->value != nullptr) {
        const auto text = OptionValue(args, i, error);
        if (!text) return std::nullopt;
        value = *text;
      }
      if (!option->read(value, options, error)) return std::nullopt;
    } else if (word.starts_with("--") ||
               (word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1])))) {
      error = "unknown option: " + word;
      return std::nullopt;
    } else if (spec.argument != nullptr && !options.word) {
      options.word = word;
    } else {
      error = "unexpected argument: " + word;
      return std::nullopt;
    }
  }
  if (options.hex && !options.length) {
    error = "--hex goes with --length: it tells that the length is hexadecimal";
    return std::nullopt;
  }
  const bool wordNeeded = spec.argument != nullptr && !(spec.operation == Operation::Erase && options.eraseAll);
  if (wordNeeded && !options.word) {
    error = std::string("needs ") + spec.argument + (spec.operation == Operation::Erase ? " or --all" : "");
    return std::nullopt;
  }
  return options;
}

std::string Usage(const OperationSpec& spec) {
  std::string usage = std::string("usage: ") + spec.name;
  if (spec.operation == Operation::Erase) {
    usage += " RANGE | erase --all";
  } else if (spec.argument != nullptr) {
    usage += std::string(" ") + spec.argument;
  }
  return usage + DeviceOptionsUsage(spec.options);
}

// Why rolling-code burning did not stay on after the refresh.
std::string RollnumOffReason(const RollnumEngine& engine) {
  const CpConfig& config = engine.Config();
  if (!config.cpFile1Ok && !config.cpFile2Ok) {
    return "the CP configuration in " + Utf8FromPath(engine.CpDirectory()) + " cannot be read";
  }
  if (const auto unsaved = engine.UnsavedRollnum()) {
    return StrFormat("rolling code 0x%08X cannot be written to CP_Config_File2.txt", *unsaved);
  }
  if (engine.NextRollnum() < engine.RollnumMin() || engine.NextRollnum() > engine.RollnumMax()) {
    return StrFormat("rolling code %08X is outside [%08X, %08X]: the range is used up", engine.NextRollnum(),
                     engine.RollnumMin(), engine.RollnumMax());
  }
  if (engine.Sync4() == 0 || engine.Sync3() == 0) {
    return StrFormat("no RF sync code for rolling code %08X (4B %08X, 3B %06X)", engine.NextRollnum(), engine.Sync4(),
                     engine.Sync3());
  }
  return "the CP configuration in " + Utf8FromPath(engine.CpDirectory()) + " is not valid";
}

// One operation on the command line's Workbench (its own settings store: --rollnum never changes the operator's
// stored switch).
class OperationSession {
 public:
  OperationSession(CliEnvironment& env, const OperationOptions& options, HidTransport& transport,
                   const StationConfiguration& station)
      : cli_(env, transport, options.codePage ? CodePage(*options.codePage) : CodePage(), LogStream::StandardOutput,
             station),
        bench_(cli_.Bench()) {}

  // --rollnum: burning on, the configuration of the session's CP directory read and the record loaded. False,
  // after saying why, when burning cannot be on.
  // A station on another code source than the CP files (the code database) takes every burn's code from there; the
  // burn checks the source itself.
  bool TurnRollnumOn(const char* command) {
    RollnumEngine& rollnum = bench_.Rollnum();
    rollnum.SetRollnumEnabled(true);
    std::string error;
    if (!bench_.UseStationCodeSource(false, error)) {
      std::fprintf(stderr, "quillon-cli: %s: %s; nothing was sent to the programmer\n", command, error.c_str());
      return false;
    }
    if (bench_.Codes() != nullptr) return true;
    rollnum.RefreshRollnum();
    if (rollnum.RollnumEnabled()) return true;
    cli_.FlushLog();
    std::fprintf(stderr,
                 "quillon-cli: --rollnum: rolling-code burning is off: %s; nothing was sent to the "
                 "programmer\n",
                 RollnumOffReason(rollnum).c_str());
    return false;
  }

  // True when the box accepted the chip type.
  bool SelectChip(const std::string& entry) {
    cli_.fields.SelectChipTypeEntry(entry);
    return bench_.Device().SelectChipType();
  }

  bool OpenImage(const std::string& file) {
    return bench_.OpenImage(FileNamedOnCommandLine(file), RollnumOnLoad::Keep) == FileCommandResult::Done;
  }
  bool SaveImage(const std::string& file) {
    return bench_.SaveImage(FileNamedOnCommandLine(file)) == FileCommandResult::Done;
  }

  void ApplyFields(const OperationOptions& options) {
    if (options.start) cli_.range.startText = *options.start;
    if (options.length) {
      cli_.range.lengthText = *options.length;
      cli_.range.lengthHex = options.hex;
    }
    if (options.skip) {
      cli_.fields.verifySkip = true;
      cli_.fields.skipFirst = options.skip->first;
      cli_.fields.skipLast = options.skip->second;
    }
  }
  void SetEraseFields(const OperationOptions& options) {
    cli_.fields.eraseAll = options.eraseAll;
    if (options.word) cli_.fields.eraseRange = *options.word;
  }

  DeviceOperations& Operations() { return bench_.Device(); }

  // A station whose code source's server missed a chip's outcome: sent again before the command ends.
  bool OutcomesRecorded(Sleeper& sleeper, const char* command) {
    CodeSource* codes = bench_.Codes();
    return codes == nullptr || OutcomesRecordedBeforeExit(*codes, sleeper, command);
  }

  // After a burn with --rollnum: false, after saying so, when the code the next chip is to receive could not be
  // written to CP_Config_File2.txt. The engine's guard against handing out a code twice lives only as long as this
  // process; the next run would read the old code from the file and stamp it into the next chip as well.
  bool RollnumWrittenBack() {
    const auto unsaved = bench_.Rollnum().UnsavedRollnum();
    if (!unsaved) return true;
    cli_.FlushLog();
    std::fprintf(stderr,
                 "quillon-cli: --rollnum: rolling code 0x%08X could not be written to CP_Config_File2.txt; the file "
                 "still holds a code that a chip may carry: mend the CP directory before the next chip\n",
                 *unsaved);
    return false;
  }

 private:
  CliWorkbench cli_;
  Workbench& bench_;
};

bool Run(const OperationSpec& spec, const OperationOptions& options, OperationSession& session) {
  DeviceOperations& operations = session.Operations();
  if (spec.labelled != nullptr) return operations.RunLabelledCommand(*spec.labelled);
  switch (spec.operation) {
    case Operation::Burn:
      return operations.Burn();
    case Operation::Verify:
      return operations.VerifyChip();
    case Operation::Read: {
      const bool read = operations.ReadBack();
      // What arrived is saved even after a short read, as the window's "另存文件" would save it.
      const bool saved = session.SaveImage(*options.word);
      return read && saved;
    }
    case Operation::Auto:
      return operations.AutoSequence();
    case Operation::Erase:
      return operations.EraseFlash();
    case Operation::Detect:
      return operations.DetectChipType();
    case Operation::ChipId:
      return operations.ReadChipId();
    case Operation::Version:
      return operations.ShowVersions();
    default:
      return false;
  }
}

int RunOperation(Operation operation, CliEnvironment& env, const CommandArgs& args) {
  const OperationSpec& spec = SpecOf(operation);
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::printf("%s\n%s", Usage(spec).c_str(), DeviceOptionsHelp().c_str());
    return kExitOk;
  }
  std::string error;
  CommandArgs words = args;
  DbOptions db;
  if (spec.options == OptionSet::Burn) {
    const std::optional<DbOptions> taken = TakeStationOptions(args, error);
    if (!taken) return UsageError(std::string(spec.name) + ": " + error + "\n" + Usage(spec));
    db = *taken;
    words = db.rest;
  }
  const auto options = ReadOptions(spec, words, error);
  if (!options) return UsageError(std::string(spec.name) + ": " + error + "\n" + Usage(spec));
  if ((db.url || db.passwordFile) && !options->rollnum) {
    return UsageError(std::string(spec.name) + ": --db goes with --rollnum: the database hands out rolling codes\n" +
                      Usage(spec));
  }
  const std::optional<StationConfiguration> station =
      CliStation(env, CpDirectoryOf(options->cpDirectory), db, options->rollnum, error);
  if (!station) {
    std::fprintf(stderr, "quillon-cli: %s: %s; nothing was sent to the programmer\n", spec.name, error.c_str());
    return kExitFailed;
  }

  const ChosenTransport chosen = ChooseTransport(env.Options());
  if (!chosen.transport) return chosen.exitStatus;
  OperationSession session(env, *options, *chosen.transport, *station);
  // No one to ask on a production line: a chip that cannot be checked is burnt only when the script says so.
  session.Operations().SetUncheckedBurn(options->force ? UncheckedBurn::Force : UncheckedBurn::Refuse);
  if (options->rollnum && !session.TurnRollnumOn(spec.name)) return kExitFailed;
  // A script asked for this chip type: a box that did not take it must not go on to burn as another model.
  if (options->chip && !session.SelectChip(*options->chip)) {
    std::fprintf(stderr,
                 "quillon-cli: the programmer did not accept the chip type %s (or, for a KV5520, its chip id could "
                 "not be read); nothing else was done\n",
                 options->chip->c_str());
    return kExitFailed;
  }
  const bool opensImage = spec.argument != nullptr && std::string(spec.argument) == "IMAGE";
  if (opensImage && !session.OpenImage(*options->word)) return kExitFailed;
  session.ApplyFields(*options);
  if (operation == Operation::Erase) session.SetEraseFields(*options);
  const bool done = Run(spec, *options, session);
  const bool codeKept = !options->rollnum || session.RollnumWrittenBack();
  if (!session.OutcomesRecorded(env.sleeper(), spec.name)) return kExitFailed;
  return done && codeKept ? kExitOk : kExitFailed;
}

}  // namespace

std::vector<CliCommand> OperationCommands() {
  std::vector<CliCommand> commands;
  for (const OperationSpec& spec : kSpecs) {
    const Operation operation = spec.operation;
    commands.push_back(CliCommand{
        spec.name, spec.help,
        [operation](CliEnvironment& env, const CommandArgs& args) { return RunOperation(operation, env, args); },
        OptionsOf(spec.options)});
  }
  return commands;
}

}  // namespace quillon::cli
