#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_environment.h"
#include "device/box_selection.h"
#include "device/hid_transport.h"

// The programmer boxes the command line can reach: the emulated ones of --emulate DIR (each folder one box, the
// option given once per box), otherwise the real ones through hidapi. Never falls back from one to the other.
namespace quillon::cli {

class CliBoxes {
 public:
  // Loads every emulated folder (or prepares hidapi) and lists the connected boxes. Nothing, with `error` set,
  // when an emulator folder is malformed or named twice.
  static std::optional<CliBoxes> Load(const GlobalOptions& options, std::string& error);

  CliBoxes(CliBoxes&&) = default;
  CliBoxes& operator=(CliBoxes&&) = default;
  ~CliBoxes();

  const std::vector<HidDeviceInfo>& Listed() const { return listed_; }
  // The rules of ChooseBox; `id` may also be an emulated box's folder as typed (relative, trailing separator).
  BoxChoice Choose(const std::optional<std::string>& id) const;
  // A transport bound to listed box `index`; each box can be taken once.
  std::unique_ptr<HidTransport> Take(std::size_t index);
  // With no box listed: the transport that reports the missing box as a single-box run always did (the first
  // emulated folder, or hidapi's first match).
  std::unique_ptr<HidTransport> TakeDefault();

 private:
  CliBoxes() = default;

  std::vector<HidDeviceInfo> listed_;
  // Emulated: one transport per folder, and for each listed box the folder it belongs to.
  std::vector<std::unique_ptr<HidTransport>> emulated_;
  std::vector<std::size_t> emulatedOfListed_;
};

// The transport of the one box a device command works with, or the exit status of a refusal already printed.
struct ChosenTransport {
  std::unique_ptr<HidTransport> transport;
  int exitStatus = kExitOk;  // kExitFailed or kExitUsage when `transport` is nothing
};

// The box of --box ID, or the only one connected. Several boxes without --box: refused with the list, usage error
// (the command line must say which). A --box that names no connected box: refused with the list, failure (the box
// may just have been unplugged). A malformed emulator folder: failure.
ChosenTransport ChooseTransport(const GlobalOptions& options);

// `quillon-cli boxes`: one line per connected box, "PATH<tab>SERIAL<tab>PRODUCT". None connected: a line on
// standard error and failure, so that a script sees that nothing can be burnt.
int RunBoxesCommand(CliEnvironment& env, const std::vector<std::string>& args);

}  // namespace quillon::cli
