/*
 * Drives one box of a gang with a workbench of its own, while console, prompter and code source
 * are shared with the other boxes through small wrappers. Prepare builds a fresh workbench and
 * loads the image and, if wanted, the code source; RunChip then burns one chip on it. During
 * RunChip, listener_ carries log text and progress to the cycle's listener, and codes_ notes which
 * code was taken or given back for the result.
 */
#include "operations/gang_station.h"

#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon {

GangStation::GangStation(std::size_t index, const GangBox& box, const GangServices& services, const GangLocks& locks,
                         CodeSource& codes)
    : index_(index), label_(box.label), transport_(box.transport), services_(services), locks_(locks), codes_(codes) {
  // Gives the station a workbench from the start, so its log can be read before Prepare has run.
  BuildWorkbench(CodePage());
}

void GangStation::BuildWorkbench(const CodePage& codePage) {
  // The settings store is the station's own: the rolling-code switch of one box is not the others'.
  bench_.emplace(WorkbenchSeams{transport_, console_, prompter_, progress_, services_.sleeper, image_, grid_, range_,
                                fields_, rollnumView_, searchFill_, services_.clock, settings_, codePage,
                                services_.texts});
  // Index 0 becomes "box1".
  bench_->Device().SetJournalSharing(&locks_.journal, StrFormat("box%zu", index_ + 1));
  // listener_ is null outside RunChip, so log text appended while preparing is not forwarded.
  bench_->Log().SetListener([this](std::size_t tailCount, std::string_view text) {
    if (listener_ != nullptr && listener_->log) listener_->log(index_, tailCount, text);
  });
}

std::string GangStation::Prefixed(std::string_view text) const { return "[" + label_ + "] " + std::string(text); }

void GangStation::BoxConsole::Print(std::string_view text) {
  const std::lock_guard guard(station_.locks_.output);
  station_.services_.console.Print(station_.Prefixed(text));
}

void GangStation::BoxPrompter::ShowMessage(std::string_view text) {
  const std::lock_guard guard(station_.locks_.output);
  station_.services_.prompter.ShowMessage(station_.Prefixed(text));
}

bool GangStation::BoxPrompter::AskYesNo(std::string_view text) {
  // Questions have a lock of their own: while one box waits for its answer, further questions
  // queue up, but the other boxes can still print and show messages.
  const std::lock_guard guard(station_.locks_.question);
  return station_.services_.prompter.AskYesNo(station_.Prefixed(text));
}

bool GangStation::BoxPrompter::AskOkCancel(std::string_view text) {
  const std::lock_guard guard(station_.locks_.question);
  return station_.services_.prompter.AskOkCancel(station_.Prefixed(text));
}

bool GangStation::BoxPrompter::AskOkCancelWarning(std::string_view text) {
  const std::lock_guard guard(station_.locks_.question);
  return station_.services_.prompter.AskOkCancelWarning(station_.Prefixed(text));
}

void GangStation::BoxProgress::SetPosition(int percent) {
  const GangListener* listener = station_.listener_;
  // Reported even when nobody listens, so the chip's position keeps step with its transfers.
  const int position = chip_.Report(percent);
  if (listener != nullptr && listener->progress) listener->progress(station_.index_, position);
}

// Passes the request to the shared source and notes the code for this chip's result. A new code
// clears an earlier give-back; a failed request leaves both notes as they were.
std::optional<RollnumRecord> GangStation::BoxCodes::Reserve(RollnumEngine& box, const CodeClaim& claim) {
  std::optional<RollnumRecord> record = shared_.Reserve(box, claim);
  if (record) {
    onChip = record->rollnum;
    givenBack.reset();
  }
  return record;
}

void GangStation::BoxCodes::GiveBack(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) {
  shared_.GiveBack(box, record, failedStep);
  onChip.reset();
  givenBack = record.rollnum;
}

bool GangStation::Prepare(const GangSettings& settings, std::string& refusal) {
  // Done first, because everything set below belongs to the new workbench. A refusal further down
  // therefore leaves the station with a partly prepared one.
  BuildWorkbench(settings.codePage ? CodePage(*settings.codePage) : CodePage());
  RollnumEngine& rollnum = bench_->Rollnum();
  DeviceOperations& device = bench_->Device();
  const std::filesystem::path image = settings.image;
  // A path takes precedence over the held image, which is used only when no path is given and it
  // is not empty.
  if (!image.empty()) {
    if (bench_->OpenImage([image]() -> std::optional<std::filesystem::path> { return image; }, RollnumOnLoad::Keep) !=
        FileCommandResult::Done) {
      refusal = "the image " + Utf8FromPath(image) + " cannot be opened";
      return false;
    }
  } else if (settings.held && settings.held->buffer.UsedSize() != 0) {
    image_ = settings.held->buffer;
    // The range fields travel with the held image, since its buffer alone does not tell which part
    // to burn.
    range_.startText = settings.held->startText;
    range_.lengthText = settings.held->lengthText;
    range_.lengthHex = settings.held->lengthHex;
  } else {
    refusal = "there is no image to burn";
    return false;
  }
  device.SetUncheckedBurn(settings.unchecked);
  if (!settings.cpDirectory.empty()) rollnum.SetCpDirectory(settings.cpDirectory);
  // Without rolling codes the station is ready here, and no code source is attached to the new
  // device.
  if (!settings.rollnum) return true;
  rollnum.SetRollnumEnabled(true);
  std::string unavailable;
  const bool ready = codes_.Refresh(rollnum, unavailable);
  if (!ready) {
    refusal = unavailable;
    return false;
  }
  // A successful Refresh is not enough: the switch set above is read back, and if the engine has
  // it off the box is refused with the numbers that explain it.
  if (!rollnum.RollnumEnabled()) {
    refusal = StrFormat(
        "rolling-code burning cannot be on with the CP configuration in %s (next code %08X, range "
        "[%08X, %08X], sync codes %08X/%06X)",
        Utf8FromPath(settings.cpDirectory).c_str(), rollnum.NextRollnum(), rollnum.RollnumMin(), rollnum.RollnumMax(),
        rollnum.Sync4(), rollnum.Sync3());
    return false;
  }
  // The device gets the station's wrapper, not the shared source directly; otherwise RunChip could
  // not report the codes. It is attached last, after every check has passed.
  device.SetCodeSource(&codes_);
  return true;
}

GangChipResult GangStation::RunChip(const GangSettings& settings, const GangListener& listener) {
  DeviceOperations& operations = bench_->Device();
  listener_ = &listener;
  const std::uint64_t start = services_.clock.MonotonicMs();
  // The notes outlive a chip, so they are cleared here; a box that fails before reserving would
  // otherwise report the previous chip's code.
  codes_.onChip.reset();
  codes_.givenBack.reset();
  progress_.StartChip();
  GangChipResult result;
  result.box = label_;
  const auto fail = [&result](const char* step) {
    result.passed = false;
    result.failedStep = step;
  };
  // A box that does not take the chip type or does not tell the chip id is not burnt: it may not answer at all,
  // or would burn the chip as another model.
  if (settings.chipEntry && (fields_.SelectChipTypeEntry(*settings.chipEntry), !operations.SelectChipType())) {
    fail("chip type");
  } else if (!operations.ReadChipId()) {
    fail("chip id");
  } else {
    result.passed = operations.AutoSequence();
    result.counted = operations.LastCount();
    const std::string& verdict = operations.LastVerdict();
    if (!result.passed) {
      // Only the step name is kept, as GangTable puts the prefix back. A failure whose verdict
      // lacks the prefix is reported as "auto".
      result.failedStep = verdict.starts_with(kVerdictFailedAt) ? verdict.substr(std::string(kVerdictFailedAt).size())
                                                                : std::string("auto");
    }
  }
  result.chipId = operations.ChipId();
  result.code = codes_.onChip;
  result.givenBack = codes_.givenBack;
  result.durationMs = services_.clock.MonotonicMs() - start;
  // Called on the box's own thread with the completed result, so listeners must cope with several
  // boxes calling at once.
  if (listener.finished) listener.finished(index_, result);
  listener_ = nullptr;
  return result;
}

}  // namespace quillon
