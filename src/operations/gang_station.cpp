#include "operations/gang_station.h"

#include "image/image_file_commands.h"
#include "platform/text_format.h"

namespace quillon {

GangStation::GangStation(std::size_t index, const GangBox& box, const GangServices& services,
                         std::mutex& outputLock, std::mutex& journalLock, CodeSource& codes)
    : index_(index),
      label_(box.label),
      services_(services),
      outputLock_(outputLock),
      codes_(codes),
      log_(services.clock),
      rollnum_(RollnumSeams{image_, grid_, rollnumView_, settings_, CpSeams{console_, log_, prompter_, codePage_}}),
      operations_(DeviceOperationSeams{DeviceSeams{box.transport, console_, prompter_, progress_, services.sleeper},
                                       log_, image_, grid_, range_, fields_, rollnum_, codePage_}) {
  operations_.SetJournalSharing(&journalLock, StrFormat("box%zu", index + 1));
  log_.SetListener([this](std::size_t tailCount, std::string_view text) {
    if (listener_ != nullptr && listener_->log) listener_->log(index_, tailCount, text);
  });
}

std::string GangStation::Prefixed(std::string_view text) const { return "[" + label_ + "] " + std::string(text); }

void GangStation::BoxConsole::Print(std::string_view text) {
  const std::lock_guard guard(station_.outputLock_);
  station_.services_.console.Print(station_.Prefixed(text));
}

void GangStation::BoxPrompter::ShowMessage(std::string_view text) {
  const std::lock_guard guard(station_.outputLock_);
  station_.services_.prompter.ShowMessage(station_.Prefixed(text));
}

bool GangStation::BoxPrompter::AskYesNo(std::string_view text) {
  const std::lock_guard guard(station_.outputLock_);
  return station_.services_.prompter.AskYesNo(station_.Prefixed(text));
}

bool GangStation::BoxPrompter::AskOkCancel(std::string_view text) {
  const std::lock_guard guard(station_.outputLock_);
  return station_.services_.prompter.AskOkCancel(station_.Prefixed(text));
}

void GangStation::BoxProgress::SetPosition(int percent) {
  const GangListener* listener = station_.listener_;
  if (listener != nullptr && listener->progress) listener->progress(station_.index_, percent);
}

std::optional<RollnumRecord> GangStation::BoxCodes::Reserve(RollnumEngine& box, const CodeClaim& claim) {
  std::optional<RollnumRecord> record = shared_.Reserve(box, claim);
  if (record) onChip = record->rollnum;
  return record;
}

void GangStation::BoxCodes::GiveBack(const RollnumRecord& record) {
  shared_.GiveBack(record);
  onChip.reset();
}

bool GangStation::Prepare(const GangSettings& settings, std::string& refusal) {
  codePage_ = settings.codePage ? CodePage(*settings.codePage) : CodePage();
  const ImageCommandSeams files{image_, log_, progress_, prompter_, console_, grid_, range_};
  const std::filesystem::path image = settings.image;
  if (OpenImageFile(files, [image]() -> std::optional<std::filesystem::path> { return image; }) !=
      FileCommandResult::Done) {
    refusal = "the image " + image.string() + " cannot be opened";
    return false;
  }
  operations_.SetUncheckedBurn(settings.unchecked);
  if (!settings.cpDirectory.empty()) rollnum_.SetCpDirectory(settings.cpDirectory);
  operations_.SetCodeSource(nullptr);
  if (!settings.rollnum) return true;
  rollnum_.SetRollnumEnabled(true);
  std::string unavailable;
  const bool ready = codes_.Refresh(rollnum_, unavailable);
  if (!ready) {
    refusal = unavailable;
    return false;
  }
  if (!rollnum_.RollnumEnabled()) {
    refusal = StrFormat("rolling-code burning cannot be on with the CP configuration in %s (next code %08X, range "
                        "[%08X, %08X], sync codes %08X/%06X)",
                        settings.cpDirectory.string().c_str(), rollnum_.NextRollnum(), rollnum_.RollnumMin(),
                        rollnum_.RollnumMax(), rollnum_.Sync4(), rollnum_.Sync3());
    return false;
  }
  operations_.SetCodeSource(&codes_);
  return true;
}

GangChipResult GangStation::RunChip(const GangSettings& settings, const GangListener& listener) {
  listener_ = &listener;
  const std::uint64_t start = services_.clock.MonotonicMs();
  codes_.onChip.reset();
  GangChipResult result;
  result.box = label_;
  const auto fail = [&result](const char* step) {
    result.passed = false;
    result.failedStep = step;
  };
  // A box that does not take the chip type or does not tell the chip id is not burnt: it may not answer at all,
  // or would burn the chip as another model.
  if (settings.chipEntry && (fields_.SelectChipTypeEntry(*settings.chipEntry), !operations_.SelectChipType())) {
    fail("chip type");
  } else if (!operations_.ReadChipId()) {
    fail("chip id");
  } else {
    result.passed = operations_.AutoSequence();
    const std::string& verdict = operations_.LastVerdict();
    if (!result.passed) {
      result.failedStep = verdict.starts_with(kVerdictFailedAt) ? verdict.substr(std::string(kVerdictFailedAt).size())
                                                                : std::string("auto");
    }
  }
  result.chipId = operations_.ChipId();
  result.code = codes_.onChip;
  result.durationMs = services_.clock.MonotonicMs() - start;
  if (listener.finished) listener.finished(index_, result);
  listener_ = nullptr;
  return result;
}

}  // namespace quillon
