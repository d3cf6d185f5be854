/*
 * Runs the CP configuration, hash and rolling-code commands by letting the library code work on a
 * plain panel or view and printing the texts left there. For cp and rollnum the words are first
 * read into CpOptions, then matched by count and content to a subcommand. The cp commands parse
 * the configuration themselves, while the rollnum ones use the engine inside a CliRollnum. There
 * the order is parse, load the sync codes, show. The log is flushed before the results, so its
 * lines come first.
 */
#include "app/cli/cli_cp.h"
#include "app/cli/cli_cp_options.h"
#include "app/cli/cli_workbench.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_directory.h"
#include "cpconfig/cp_seams.h"
#include "hash/cp_hash_files.h"
#include "platform/paths.h"
#include "platform/seconds_clock.h"
#include "rollnum/rollnum_engine.h"
#include "rollnum/sync_code_rule.h"

namespace quillon::cli {

namespace {

// "1,2,3" → the chosen entries; nothing when the list is not made of the numbers 1 to 5.
std::optional<std::vector<CpHashEntry>> ParseEntries(const std::string& text) {
  std::vector<CpHashEntry> entries;
  std::size_t start = 0;
  // The bound includes text.size() so that an empty item at the end is still looked at: "1," comes
  // round with start at 2, yields an empty item and is refused, as is an empty list.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.size() != 1 || item[0] < '1' || item[0] > '5') return std::nullopt;
    // The digit is the one-based position in kCpHashEntries: '3' gives index 2. A number given
    // twice is pushed twice, which RunCpHash absorbs by setting the same check mark again.
    entries.push_back(kCpHashEntries[static_cast<std::size_t>(item[0] - '1')]);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return entries;
}

// The values are printed even when a file could not be read, so the output shows how far the parse
// came; the two flags alone decide the exit status.
int RunCpCheck(CliEnvironment& env, const CpOptions& options) {
  const CodePage codePage = CodePageOf(options);
  const std::filesystem::path cpDirectory = CpDirectoryOf(options);
  CpConfig config;
  ParseCpConfig(config, cpDirectory, CpSeams{env.console(), env.log(), env.prompter(), codePage});
  env.FlushLog();
  for (std::size_t k = 0; k < kCpKeyCount; ++k) std::printf("%s: %s\n", kCpKeys[k].name, config.raw[k].c_str());
  std::printf("cpFile1Ok=%d cpFile2Ok=%d\n", config.cpFile1Ok ? 1 : 0, config.cpFile2Ok ? 1 : 0);
  if (config.cpFile1Ok && config.cpFile2Ok) return kExitOk;
  std::fprintf(stderr, "quillon-cli: cp check: the CP configuration in %s cannot be read completely\n",
               Utf8FromPath(cpDirectory).c_str());
  return kExitFailed;
}

// The chosen entries become check marks on a panel, the hash code fills in status texts and
// success flags, and both are read back by entry. A bad --entries list is refused before any file
// is touched.
int RunCpHash(CliEnvironment& env, const CpOptions& options, bool generate) {
  std::vector<CpHashEntry> chosen{CpHashEntry::File1, CpHashEntry::Firmware, CpHashEntry::File2};
  if (options.entries) {
    const auto parsed = ParseEntries(*options.entries);
    if (!parsed) return UsageError("cp hash: --entries is a list of the numbers 1 to 5, such as 1,2,3");
    chosen = *parsed;
  }
  const std::filesystem::path cpDirectory = CpDirectoryOf(options);
  const CodePage codePage = CodePageOf(options);
  // The file names come from the configuration, as the dialog shows them after its parse.
  CpConfig config;
  // The cpFile1Ok and cpFile2Ok flags are not tested here: the run goes on with the names the
  // parse gave, and the result of each entry decides the exit status.
  ParseCpConfig(config, cpDirectory, CpSeams{env.console(), env.log(), env.prompter(), codePage});
  env.FlushLog();

  PlainCpHashPanel panel;
  // Entries that were not chosen must be unchecked explicitly, because the loop below only sets
  // marks, and the report skips by the same marks.
  panel.checked.fill(false);
  for (const CpHashEntry entry : chosen) panel.checked[Index(entry)] = true;
  panel.names[Index(CpHashEntry::Firmware)] = config.raw[Index(CpKey::FirmwareFile)];
  panel.names[Index(CpHashEntry::Sync4)] = config.raw[Index(CpKey::Sync4File)];
  panel.names[Index(CpHashEntry::Sync3)] = config.raw[Index(CpKey::Sync3File)];
  CpHashFlags hashOk = kCpHashFlagsAtStart;
  SteadySecondsClock clock;
  const CpHashSeams seams{env.prompter(), clock, codePage};
  if (generate) {
    GenerateCpHashes(cpDirectory, panel, hashOk, seams);
  } else {
    VerifyCpHashes(cpDirectory, panel, hashOk, seams);
  }
  bool allOk = true;
  for (const CpHashEntry entry : kCpHashEntries) {
    if (!panel.checked[Index(entry)]) continue;
    // The two configuration files have fixed names and so were not put into panel.names; the other
    // three take theirs from the configuration.
    const std::string name = entry == CpHashEntry::File1   ? std::string(kCpFile1Name)
                             : entry == CpHashEntry::File2 ? std::string("SiteInfo\\") + kCpFile2Name
                                                           : panel.names[Index(entry)];
    std::printf("%zu %s: %s\n", Index(entry) + 1, name.c_str(), panel.status[Index(entry)].text.c_str());
    // One failed entry makes the result false for good, yet the loop goes on so that the remaining
    // entries are still reported.
    allOk = allOk && hashOk[Index(entry)];
  }
  return allOk ? kExitOk : kExitFailed;
}

// The rolling-code engine of a Workbench of its own (a settings store of its own, so the window's switch stays as
// it is), over the CP directory of the options.
class CliRollnum {
 public:
  // The directory has to be set before the engine parses anything, so it is done here and both
  // rollnum commands can start with the engine at once.
  CliRollnum(CliEnvironment& env, const CpOptions& options) : cli_(env, CodePageOf(options)) {
    Engine().SetCpDirectory(CpDirectoryOf(options));
  }

  RollnumEngine& Engine() { return cli_.Bench().Rollnum(); }
  PlainRollnumView& View() { return cli_.rollnumView; }
  void FlushLog() { cli_.FlushLog(); }

  void PrintGroup() {
    const PlainRollnumView& view = cli_.rollnumView;
    std::printf("%s\n%s\n%s\n%s\n", view.nextText.c_str(), view.sync4Text.c_str(), view.sync3Text.c_str(),
                view.reservedText.c_str());
    // The bytes are asked of the engine and not of the view, and are printed as two-digit
    // hexadecimal with a space before all but the first.
    const RollnumRecordBytes bytes = Engine().RecordBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) std::printf(i == 0 ? "%02X" : " %02X", bytes[i]);
    std::printf("\n");
  }

 private:
  CliWorkbench cli_;
};

int RunRollnumShow(CliEnvironment& env, const CpOptions& options) {
  CliRollnum rollnum(env, options);
  // This is a toggle, so it switches burning on only because the engine is new and starts with it
  // off; a second call would switch it off again.
  rollnum.Engine().ToggleRollnumBurning();  // on: parse, load the sync codes, show
  rollnum.FlushLog();
  rollnum.PrintGroup();
  // Whether burning stayed on is the answer to the whole command. If it did not, a used-up range
  // is told apart from a configuration that does not allow burning, because only the latter is a
  // failure.
  if (rollnum.Engine().RollnumEnabled()) return kExitOk;
  // The end of a lot is a state to show, not a fault: burning stays off and the range is told.
  if (rollnum.Engine().RangeUsedUp()) {
    std::printf("range used up: [%08X, %08X], Next rollnum %08X: no code left to burn\n", rollnum.Engine().RollnumMin(),
                rollnum.Engine().RollnumMax(), rollnum.Engine().NextRollnum());
    return kExitOk;
  }
  std::fprintf(stderr, "quillon-cli: rollnum show: rolling-code burning cannot be on with the CP configuration in %s\n",
               Utf8FromPath(rollnum.Engine().CpDirectory()).c_str());
  return kExitFailed;
}

// set TEXT (delta 0) or a spin step (delta ±1 on the code shown).
int RunRollnumApply(CliEnvironment& env, const CpOptions& options, const std::optional<std::string>& typed,
                    std::int32_t delta) {
  // The steps are taken one by one instead of toggling, since the edit must also be possible when
  // the current code is out of range and burning would not stay on.
  CliRollnum rollnum(env, options);
  RollnumEngine& engine = rollnum.Engine();
  engine.ParseCpConfig();
  engine.LoadSyncCodes();
  engine.ShowRollnum();
  // The typed text goes in after ShowRollnum so that showing the stored code does not replace it.
  // For a step nothing is typed and the delta applies to the code just shown.
  if (typed) rollnum.View().nextText = *typed;
  // As typed with rolling-code burning on, also when the code the file held had left the range.
  engine.SetRollnumEnabled(true);
  const bool saved = engine.ApplyRollnumEdit(delta);
  if (saved) {
    // Show what the file now gives, as switching burning on would.
    engine.ParseCpConfig();
    // The sync codes are loaded again after the new parse, so the printed group and record bytes
    // belong to the saved code. After a refused edit this is skipped and the group is printed as
    // the edit left it.
    engine.LoadSyncCodes();
    engine.ShowRollnum();
  }
  rollnum.FlushLog();
  rollnum.PrintGroup();
  return saved ? kExitOk : kExitFailed;
}

}  // namespace

// The environment is unused: the addresses go straight to standard output and need neither
// configuration nor box.
int RunRfAddressesCommand(CliEnvironment&, const CommandArgs& args) {
  if (!args.empty()) return UsageError("rf-addresses takes no arguments");
  StreamConsole out(stdout);
  GenerateRfAddresses(out);
  std::fflush(stdout);
  return kExitOk;
}

int RunCpCommand(CliEnvironment& env, const CommandArgs& args) {
  std::string error;
  const auto options = ReadCpOptions(args, CpOptionKind::WithEntries, error);
  if (!options) return UsageError("cp: " + error);
  const std::vector<std::string>& words = options->words;
  // ReadCpOptions accepts --entries for both subcommands, so check has to turn it away here; it
  // then gets the usage error.
  if (words.size() == 1 && words[0] == "check" && !options->entries) return RunCpCheck(env, *options);
  if (words.size() == 2 && words[0] == "hash" && (words[1] == "generate" || words[1] == "verify")) {
    return RunCpHash(env, *options, words[1] == "generate");
  }
  return UsageError("cp: check [--cp DIR] | hash generate|verify [--cp DIR] [--entries 1,2,3,4,5]");
}

int RunRollnumCommand(CliEnvironment& env, const CommandArgs& args) {
  std::string error;
  const auto options = ReadCpOptions(args, CpOptionKind::Plain, error);
  if (!options) return UsageError("rollnum: " + error);
  const std::vector<std::string>& words = options->words;
  if (words.size() == 1 && words[0] == "show") return RunRollnumShow(env, *options);
  if (words.size() == 2 && words[0] == "set") return RunRollnumApply(env, *options, words[1], 0);
  // "-1" arrives among the words because ReadCpOptions takes only a leading "--" for an option.
  // Other step sizes, such as "+2", are refused.
  if (words.size() == 2 && words[0] == "step" && (words[1] == "+1" || words[1] == "-1")) {
    return RunRollnumApply(env, *options, std::nullopt, words[1] == "+1" ? 1 : -1);
  }
  return UsageError("rollnum: show | set TEXT | step +1|-1 [--cp DIR]");
}

}  // namespace quillon::cli
