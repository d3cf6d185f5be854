/*
 * Runs one gang cycle from the command line. The words are parsed in two passes, station options
 * first and the rest by ReadGangOptions; then the station is configured, the boxes are chosen and
 * their transports taken, and the gang is opened, prepared and run. Each stage returns early with
 * an exit code when it fails, so the cycle starts only after all of them succeeded. Box order is
 * shared state: the position in the chosen list is the index used for labels, log text and
 * listener calls.
 */
#include "app/cli/cli_gang.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_boxes.h"
#include "app/cli/cli_station.h"
#include "device/chip_models.h"
#include "operations/chip_type.h"
#include "operations/gang.h"
#include "operations/gang_log_lines.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon::cli {

namespace {

constexpr const char* kGangUsage =
    "usage: gang auto IMAGE [--boxes ID,...|--all] [--rollnum --cp DIR] [--chip MODEL] [--code-page NAME] [--force]"
#ifdef QUILLON_CODE_DATABASE
    " [--db URL [--db-password-file FILE]]"
#endif
    ;

struct GangOptions {
  std::string image;
  std::vector<std::string> boxes;  // --boxes
  bool all = false;
  bool rollnum = false;
  std::optional<std::string> cpDirectory;
  std::optional<std::string> codePage;
  std::optional<std::string> chip;
  bool force = false;
};

// Empty parts are dropped, so "A1,,B2," gives A1 and B2, and "," gives an empty list, which the
// caller refuses. After a trailing comma, from equals the text's size; the loop still enters once,
// finds no further comma and ends.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t comma = text.find(',', from);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > from) parts.push_back(text.substr(from, end - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return parts;
}

// Stops at the first bad word with the reason in error. Options may stand before or after IMAGE,
// and when one is repeated the last value wins: a second --boxes replaces the first list instead
// of adding to it.
std::optional<GangOptions> ReadGangOptions(const CommandArgs& args, std::string& error) {
  if (args.empty() || args[0] != "auto") {
    error = "gang runs the automatic sequence: gang auto IMAGE";
    return std::nullopt;
  }
  GangOptions options;
  bool haveImage = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    const auto value = [&] { return OptionValue(args, i, error); };
    if (word == "--all") {
      options.all = true;
    } else if (word == "--rollnum") {
      options.rollnum = true;
    } else if (word == "--force") {
      options.force = true;
    } else if (word == "--boxes" || word == "--cp" || word == "--chip" || word == "--code-page") {
      const auto text = value();
      if (!text) return std::nullopt;
      if (word == "--boxes") {
        options.boxes = SplitCommas(*text);
        if (options.boxes.empty()) {
          error = "--boxes needs at least one serial number or path";
          return std::nullopt;
        }
      } else if (word == "--cp") {
        options.cpDirectory = *text;
      } else if (word == "--code-page") {
        if (!CodePage::IsKnown(*text)) {
          error = "unknown code page: " + *text;
          return std::nullopt;
        }
        options.codePage = *text;
      } else {
        options.chip = ChipTypeEntryNamed(*text);
        if (!options.chip) {
          error = "--chip takes one of " + ChipTypeEntryList() + ", not \"" + *text + "\"";
          return std::nullopt;
        }
      }
    } else if (word.starts_with("--")) {
      // Only a double dash marks an option here, so a word such as "-a.bin" is still taken as the
      // image.
      error = "unknown option: " + word;
      return std::nullopt;
    } else if (!haveImage) {
      options.image = word;
      haveImage = true;
    } else {
      error = "unexpected argument: " + word;
      return std::nullopt;
    }
  }
  if (!haveImage) {
    error = "needs IMAGE";
    return std::nullopt;
  }
  // Rules between options are checked after the loop, so they hold in whatever order the words
  // came.
  if (options.all && !options.boxes.empty()) {
    error = "--boxes and --all exclude each other";
    return std::nullopt;
  }
  if (options.rollnum && !options.cpDirectory) {
    error = "--rollnum needs --cp DIR: the CP directory every box takes its codes from";
    return std::nullopt;
  }
  return options;
}

// The boxes of the cycle, in the order named (--boxes), or every connected one. Nothing after printing why.
std::optional<std::vector<std::size_t>> ChooseGangBoxes(const CliBoxes& boxes, const GangOptions& options,
                                                        const std::optional<std::string>& singleBox, int& exit) {
  const std::string list = BoxListText(boxes.Listed());
  std::vector<std::size_t> chosen;
  // The first source that applies wins: --all, then --boxes, then the global --box, then a lone
  // connected box. A --box given next to --all or --boxes is therefore ignored without a message.
  if (options.all) {
    for (std::size_t i = 0; i < boxes.Listed().size(); ++i) chosen.push_back(i);
  } else {
    std::vector<std::string> ids = options.boxes;
    if (ids.empty() && singleBox) ids.push_back(*singleBox);
    if (ids.empty()) {
      const BoxChoice choice = boxes.Choose(std::nullopt);
      // With several boxes and none named, the choice is left to the user, because guessing could
      // burn the wrong chip. With no box at all, chosen stays empty and the check at the end
      // reports it.
      if (choice.outcome == BoxChoice::Outcome::Several) {
        std::fprintf(stderr,
                     "quillon-cli: %zu programmer boxes are connected; name them with --boxes ID,... or "
                     "take every one with --all:\n%s",
                     boxes.Listed().size(), list.c_str());
        exit = kExitUsage;
        return std::nullopt;
      }
      if (choice.outcome == BoxChoice::Outcome::Chosen) chosen.push_back(choice.index);
    }
    for (const std::string& id : ids) {
      const BoxChoice choice = boxes.Choose(id);
      if (choice.outcome != BoxChoice::Outcome::Chosen) {
        std::fprintf(stderr, "quillon-cli: no single connected programmer box is \"%s\"; connected:\n%s", id.c_str(),
                     list.empty() ? "(none)\n" : list.c_str());
        // An ID that fits several boxes is a usage error (2), as a more exact one would settle it;
        // an ID without a usable box is a failure (1).
        exit = choice.outcome == BoxChoice::Outcome::Ambiguous ? kExitUsage : kExitFailed;
        return std::nullopt;
      }
      // Indexes are compared, not the words typed, so a box named once by serial number and once
      // by path is still caught. This also keeps Take from being called twice for one box.
      for (const std::size_t taken : chosen) {
        if (taken == choice.index) {
          std::fprintf(stderr, "quillon-cli: --boxes names the box \"%s\" twice\n", id.c_str());
          exit = kExitUsage;
          return std::nullopt;
        }
      }
      chosen.push_back(choice.index);
    }
  }
  if (chosen.empty()) {
    std::fprintf(stderr, "quillon-cli: no programmer box is connected\n");
    exit = kExitFailed;
    return std::nullopt;
  }
  return chosen;
}

}  // namespace

int RunGangCommand(CliEnvironment& env, const CommandArgs& args) {
  // Looked for before any parsing, so --help works even among otherwise wrong arguments.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::printf("%s\n", kGangUsage);
    return kExitOk;
  }
  std::string error;
  const std::optional<DbOptions> db = TakeStationOptions(args, error);
  if (!db) return UsageError("gang: " + error + "\n" + kGangUsage);
  // Only the words TakeStationOptions left over are read here; passing args instead would make the
  // station options unknown.
  const auto options = ReadGangOptions(db->rest, error);
  if (!options) return UsageError("gang: " + error + "\n" + kGangUsage);
  // A password file without a URL is refused too, since either one is of use only for rolling
  // codes.
  if ((db->url || db->passwordFile) && !options->rollnum) {
    return UsageError("gang: --db goes with --rollnum: the database hands out rolling codes\n" +
                      std::string(kGangUsage));
  }
  std::filesystem::path cpDirectory;
  // Without --cp the path stays empty. The cycle later uses station->cpDirectory, not this
  // variable, so the configuration has the last word on the directory.
  if (options->cpDirectory) cpDirectory = AbsoluteOrAsGiven(PathFromUtf8(*options->cpDirectory));
  const std::optional<StationConfiguration> station = CliStation(env, cpDirectory, *db, options->rollnum, error);
  if (!station) {
    std::fprintf(stderr, "quillon-cli: gang: %s; nothing was sent to any programmer\n", error.c_str());
    return kExitFailed;
  }

  auto boxes = CliBoxes::Load(env.Options(), error);
  if (!boxes) {
    std::fprintf(stderr, "quillon-cli: %s\n", error.c_str());
    return kExitFailed;
  }
  // ChooseGangBoxes sets exit on each path that returns nothing, so the kExitOk given here is not
  // what a failed choice returns.
  int exit = kExitOk;
  const auto chosen = ChooseGangBoxes(*boxes, *options, env.Options().box, exit);
  if (!chosen) return exit;

  // Owns the transports the gang works through. It is declared before opened, so it is destroyed
  // after it, and the unique_ptr keeps each transport at a fixed address while the vector grows.
  std::vector<std::unique_ptr<HidTransport>> transports;
  std::vector<GangBox> gangBoxes;
  for (const std::size_t index : *chosen) {
    const std::string label = BoxLabel(boxes->Listed()[index]);
    transports.push_back(boxes->Take(index));
    gangBoxes.push_back(GangBox{label, *transports.back()});
  }
  GangOpening opened = Gang::Open(
      gangBoxes, GangServices{env.clock(), env.sleeper(), env.console(), env.prompter(), env.texts()}, *station);
  if (!opened.gang) {
    std::fprintf(stderr, "quillon-cli: gang: %s; nothing was sent to any programmer\n", opened.error.c_str());
    return kExitFailed;
  }
  Gang& gang = *opened.gang;
  GangSettings settings;
  settings.image = AbsoluteOrAsGiven(PathFromUtf8(options->image));
  settings.chipEntry = options->chip;
  settings.rollnum = options->rollnum;
  settings.cpDirectory = station->cpDirectory;
  settings.codePage = options->codePage;
  // No one to ask on a production line: a chip that cannot be checked is burnt only when the script says so.
  settings.unchecked = options->force ? UncheckedBurn::Force : UncheckedBurn::Refuse;
  // Must succeed before RunCycle; the message tells the operator that no programmer has been sent
  // anything, so a step that does send must not be placed above this point.
  if (!gang.Prepare(settings, error)) {
    std::fprintf(stderr, "quillon-cli: gang: %s; nothing was sent to any programmer\n", error.c_str());
    return kExitFailed;
  }
  // Every box's log lines appear as they happen, each marked with its box; the table follows the cycle.
  std::vector<std::string> labels;
  // Labels are taken in gangBoxes order, so that index i names the same box here, in
  // gang.LogText(i) and in the listener.
  for (const GangBox& box : gangBoxes) labels.push_back(box.label);
  GangLogLines lines(std::move(labels), [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  });
  // Text logged while opening and preparing came before the listener was attached, so it is handed
  // over here; otherwise it would be missing from the output.
  for (std::size_t i = 0; i < gang.Size(); ++i) lines.Append(i, 0, gang.LogText(i));
  GangListener listener;
  listener.log = [&lines](std::size_t box, std::size_t tailCount, std::string_view text) {
    lines.Append(box, tailCount, text);
  };
  const std::vector<GangChipResult> results = gang.RunCycle(listener);
  // Comes before the table is written, so that anything it still prints stays above the table.
  lines.Finish();
  const std::string table = "\n" + GangTable(results);
  std::fwrite(table.data(), 1, table.size(), stdout);
  std::fflush(stdout);
  // Outcomes that could not be recorded make the command fail even when each chip passed. The
  // table is already printed by then, so the verdicts are not lost.
  if (!OutcomesRecordedBeforeExit(gang.Codes(), env.sleeper(), "gang")) return kExitFailed;
  for (const GangChipResult& result : results) {
    if (!result.passed) return kExitFailed;
  }
  return kExitOk;
}

}  // namespace quillon::cli
