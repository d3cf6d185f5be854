/*
 * Wires one box's log, rolling-code engine and device operations together, then forwards image
 * file and buffer commands to free functions. Those commands receive a bundle of seams built for
 * each call, so they all work on the same image, log and views. A station on the code database
 * needs UseStationCodeSource before its burns can draw codes from there.
 */
#include "operations/workbench.h"

namespace quillon {

// Members are built in declaration order: log_ exists before rollnum_ takes it, and both before
// device_ does. The code page comes from seams_, which lasts as long as the Workbench, not from
// the argument.
Workbench::Workbench(const WorkbenchSeams& seams)
    : seams_(seams),
      log_(seams.clock, seams.texts),
      rollnum_(RollnumSeams{seams.image, seams.grid, seams.rollnumView, seams.settings,
                            CpSeams{seams.console, log_, seams.prompter, seams_.codePage}}),
      device_(DeviceOperationSeams{
          DeviceSeams{seams.transport, seams.console, seams.prompter, seams.progress, seams.sleeper, seams.texts}, log_,
          seams.image, seams.grid, seams.range, seams.fields, rollnum_, seams_.codePage}) {
  if (!seams.station.cpDirectory.empty()) rollnum_.SetCpDirectory(seams.station.cpDirectory);
}

StationConfiguration Workbench::Station() const {
  StationConfiguration station = seams_.station;
  station.cpDirectory = rollnum_.CpDirectory();
  station.language = log_.Texts().Lang();
  return station;
}

// On failure codes_ and device_ keep what they had.
bool Workbench::UseStationCodeSource(bool followSwitch, std::string& error) {
  if (seams_.station.codes == CodeSourceKind::CpFiles) return true;
  CodeSourceOpening opened = OpenCodeSource(seams_.station);
  if (!opened.source) {
    error = opened.error;
    return false;
  }
  codes_ = std::move(opened.source);
  // device_ gets a plain pointer; codes_ keeps ownership.
  device_.SetCodeSource(codes_.get(), followSwitch);
  return true;
}

ImageCommandSeams Workbench::FileSeams() {
  return ImageCommandSeams{seams_.image,   log_,        seams_.progress, seams_.prompter,
                           seams_.console, seams_.grid, seams_.range};
}

BufferCommandSeams Workbench::BufferSeams() {
  return BufferCommandSeams{seams_.image, log_, seams_.prompter, seams_.grid, seams_.range, seams_.searchFill};
}

FileCommandResult Workbench::OpenImage(const FileChooser& choose, RollnumOnLoad onLoad) {
  if (onLoad == RollnumOnLoad::Keep) return OpenImageFile(FileSeams(), choose);
  return OpenImageFile(FileSeams(), choose, [this] {
    // A new image has no record of this chip yet: the group shows what the CP files now say.
    if (rollnum_.RollnumEnabled()) rollnum_.RefreshRollnum();
  });
}

FileCommandResult Workbench::SaveImage(const FileChooser& choose) { return SaveImageFile(FileSeams(), choose); }

// The qualifier is needed: inside the class, a bare FindNext names this member and hides the free
// function.
FindOutcome Workbench::FindNext() { return quillon::FindNext(BufferSeams(), find_); }

void Workbench::ClearFind() { quillon::ClearFind(BufferSeams()); }

bool Workbench::FillBuffer() { return quillon::FillBuffer(BufferSeams()); }

bool Workbench::ClearBuffer() { return quillon::ClearBuffer(BufferSeams()); }

void Workbench::DataOverview() { quillon::DataOverview(BufferSeams()); }

}  // namespace quillon
