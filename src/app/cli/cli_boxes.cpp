/*
 * Finds the programmer boxes a command can use and hands over the transport to the chosen one.
 * Loading fills the list either from hidapi or from the emulator folders, never from both;
 * choosing reads that list and gives an index, and taking turns the index into a transport the
 * caller owns. Taking an emulated box moves it out of the object, so it can be taken once.
 * Transport selection and the boxes command share the loading step.
 */
#include "app/cli/cli_boxes.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "device/hidapi_transport.h"
#include "emulator/emulator_transport.h"
#include "platform/paths.h"

namespace quillon::cli {

CliBoxes::~CliBoxes() = default;

std::optional<CliBoxes> CliBoxes::Load(const GlobalOptions& options, std::string& error) {
  CliBoxes boxes;
  if (options.emulateDirs.empty()) {
    HidapiTransport lister;
    boxes.listed_ = lister.Enumerate(kProgrammerVendorId, kProgrammerProductId);
    return boxes;
  }
  std::set<std::string> folders;
  for (const std::string& folder : options.emulateDirs) {
    // The set holds what EmulatedBoxPath returns, not the word typed, so the comparison is between
    // box paths.
    if (!folders.insert(EmulatedBoxPath(PathFromUtf8(folder))).second) {
      error = "--emulate " + folder + " is given twice: each folder is one box";
      return std::nullopt;
    }
    auto transport = MakeEmulatorTransport(PathFromUtf8(folder), error);
    if (!transport) return std::nullopt;
    for (HidDeviceInfo& box : transport->Enumerate(kProgrammerVendorId, kProgrammerProductId)) {
      boxes.listed_.push_back(std::move(box));
      // Runs parallel to listed_ and must grow with it. The transport is pushed after this loop,
      // so the current size is the index it will get: if the first folder lists nothing and the
      // second lists one box, listed_[0] maps to 1.
      boxes.emulatedOfListed_.push_back(boxes.emulated_.size());
    }
    boxes.emulated_.push_back(std::move(transport));
  }
  return boxes;
}

BoxChoice CliBoxes::Choose(const std::optional<std::string>& id) const {
  const BoxChoice choice = ChooseBox(listed_, id);
  // The second try, with the id read as a folder, is for emulated boxes only. It dereferences id,
  // so it relies on Unknown coming up only when an id was given.
  if (choice.outcome != BoxChoice::Outcome::Unknown || emulated_.empty()) return choice;
  std::error_code error;
  if (!std::filesystem::is_directory(PathFromUtf8(*id), error)) return choice;
  return ChooseBox(listed_, EmulatedBoxPath(PathFromUtf8(*id)));
}

std::unique_ptr<HidTransport> CliBoxes::Take(std::size_t index) {
  if (emulated_.empty()) return std::make_unique<HidapiTransport>(listed_.at(index).path);
  return std::move(emulated_.at(emulatedOfListed_.at(index)));
}

std::unique_ptr<HidTransport> CliBoxes::TakeDefault() {
  if (emulated_.empty()) return std::make_unique<HidapiTransport>();
  return std::move(emulated_.front());
}

ChosenTransport ChooseTransport(const GlobalOptions& options) {
  std::string error;
  auto boxes = CliBoxes::Load(options, error);
  if (!boxes) {
    std::fprintf(stderr, "quillon-cli: %s\n", error.c_str());
    return {nullptr, kExitFailed};
  }
  const BoxChoice choice = boxes->Choose(options.box);
  const std::string list = BoxListText(boxes->Listed());
  switch (choice.outcome) {
    case BoxChoice::Outcome::Chosen:
      return {boxes->Take(choice.index), kExitOk};
    case BoxChoice::Outcome::NoneListed:
      // An empty list is no failure here, unlike in the boxes command: the caller gets the first
      // emulated folder's transport, or a hidapi one made without a path.
      return {boxes->TakeDefault(), kExitOk};
    case BoxChoice::Outcome::Several:
      std::fprintf(stderr,
                   "quillon-cli: %zu programmer boxes are connected; name one with --box ID (its serial number or "
                   "path):\n%s",
                   boxes->Listed().size(), list.c_str());
      return {nullptr, kExitUsage};
    case BoxChoice::Outcome::Ambiguous:
      std::fprintf(stderr, "quillon-cli: --box %s fits more than one connected box; name it by its path:\n%s",
                   options.box->c_str(), list.c_str());
      return {nullptr, kExitUsage};
    case BoxChoice::Outcome::Unknown:
      break;
  }
  std::fprintf(stderr, "quillon-cli: no programmer box \"%s\" is connected; connected:\n%s", options.box->c_str(),
               list.empty() ? "(none)\n" : list.c_str());
  return {nullptr, kExitFailed};
}

int RunBoxesCommand(CliEnvironment& env, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("boxes takes no arguments");
  std::string error;
  const auto boxes = CliBoxes::Load(env.Options(), error);
  if (!boxes) {
    std::fprintf(stderr, "quillon-cli: %s\n", error.c_str());
    return kExitFailed;
  }
  if (boxes->Listed().empty()) {
    std::fprintf(stderr, "quillon-cli: no programmer box is connected\n");
    return kExitFailed;
  }
  const std::string list = BoxListText(boxes->Listed());
  std::fwrite(list.data(), 1, list.size(), stdout);
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace quillon::cli
