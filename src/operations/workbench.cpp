#include "operations/workbench.h"

namespace quillon {

Workbench::Workbench(const WorkbenchSeams& seams)
    : seams_(seams),
      log_(seams.clock),
      rollnum_(RollnumSeams{seams.image, seams.grid, seams.rollnumView, seams.settings,
                            CpIo{seams.console, log_, seams.prompter, seams_.codePage}}),
      device_(DeviceOperationSeams{
          DeviceContext{seams.transport, seams.console, seams.prompter, seams.progress, seams.sleeper}, log_,
          seams.image, seams.grid, seams.range, seams.fields, rollnum_, seams_.codePage}) {}

ImageCommandContext Workbench::FileContext() {
  return ImageCommandContext{seams_.image,   log_,         seams_.progress, seams_.prompter,
                             seams_.console, seams_.grid, seams_.range};
}

BufferCommandContext Workbench::BufferContext() {
  return BufferCommandContext{seams_.image, log_, seams_.prompter, seams_.grid, seams_.range, seams_.searchFill};
}

FileCommandResult Workbench::OpenImage(const FileChooser& choose, RollnumOnLoad onLoad) {
  if (onLoad == RollnumOnLoad::Keep) return OpenImageFile(FileContext(), choose);
  return OpenImageFile(FileContext(), choose, [this] {
    // A new image has no record of this chip yet: the group shows what the CP files now say.
    if (rollnum_.RollnumEnabled()) rollnum_.RefreshRollnum();
  });
}

FileCommandResult Workbench::SaveImage(const FileChooser& choose) { return SaveImageFile(FileContext(), choose); }

FindOutcome Workbench::FindNext() { return quillon::FindNext(BufferContext(), find_); }

void Workbench::ClearFind() { quillon::ClearFind(BufferContext()); }

bool Workbench::FillBuffer() { return quillon::FillBuffer(BufferContext()); }

bool Workbench::ClearBuffer() { return quillon::ClearBuffer(BufferContext()); }

void Workbench::DataOverview() { quillon::DataOverview(BufferContext()); }

}  // namespace quillon
