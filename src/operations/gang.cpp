/*
 * Runs one station per box in parallel and gathers their results. Prepare stores the settings that
 * RunCycle later hands to each station, so it comes first. The stations share the code source and
 * three locks, for output, questions and the journal. Once a cycle's threads have ended, codes
 * left over in the source are journaled as skipped.
 */
#include "operations/gang.h"

#include <thread>

#include "operations/code_source_factory.h"
#include "operations/gang_station.h"
#include "platform/text_format.h"
#include "production/journal_file.h"

namespace quillon {

Gang::Gang(const std::vector<GangBox>& boxes, const GangServices& services, std::unique_ptr<CodeSource> codes)
    : services_(services), codes_(codes ? std::move(codes) : OpenCodeSource(StationConfiguration{}).source) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // Stations work with the gang's own locks and code source, not copies. Those members are
    // declared before stations_, so they are destroyed after it; keep that order.
    stations_.push_back(std::make_unique<GangStation>(i, boxes[i], services_,
                                                      GangLocks{outputLock_, questionLock_, journalLock_}, *codes_));
  }
}

GangOpening Gang::Open(const std::vector<GangBox>& boxes, const GangServices& services,
                       const StationConfiguration& station) {
  CodeSourceOpening opened = OpenCodeSource(station);
  if (!opened.source) return {nullptr, opened.error};
  return {std::make_unique<Gang>(boxes, services, std::move(opened.source)), {}};
}

// Defined here because the header only declares GangStation, and destroying the unique_ptr
// elements needs the complete type.
Gang::~Gang() = default;

const std::string& Gang::Label(std::size_t box) const { return stations_.at(box)->Label(); }

const std::string& Gang::LogText(std::size_t box) const { return stations_.at(box)->LogText(); }

// Boxes are prepared in turn on the calling thread, and the first refusal ends the loop: with
// three boxes and the second refusing, the third is not touched and the first stays prepared.
bool Gang::Prepare(const GangSettings& settings, std::string& refusal) {
  settings_ = settings;
  for (const auto& station : stations_) {
    std::string reason;
    if (!station->Prepare(settings, reason)) {
      refusal = "[" + station->Label() + "] " + reason;
      return false;
    }
  }
  return true;
}

std::vector<GangChipResult> Gang::RunCycle(const GangListener& listener) {
  // Sized before the threads start, so each thread writes its own element without a lock and
  // nothing is reallocated under it.
  std::vector<GangChipResult> results(stations_.size());
  {
    // The inner block matters: the jthread destructors join at its closing brace, so all boxes
    // have ended before the leftover codes are taken and the results returned.
    std::vector<std::jthread> threads;
    threads.reserve(stations_.size());
    for (std::size_t i = 0; i < stations_.size(); ++i) {
      threads.emplace_back([this, i, &results, &listener] { results[i] = stations_[i]->RunChip(settings_, listener); });
    }
  }
  JournalSkipped(codes_->TakeLeftOver());
  return results;
}

void Gang::JournalSkipped(const std::vector<RollnumRecord>& left) {
  if (left.empty() || settings_.cpDirectory.empty()) return;
  std::error_code exists;
  // The error_code overload does not throw; a directory that cannot be examined counts as absent,
  // and nothing is journaled.
  if (!std::filesystem::is_directory(settings_.cpDirectory / "SiteInfo", exists)) return;
  const LocalDateTime now = services_.clock.Now();
  unsigned count = 0;
  for (const RollnumRecord& code : left) {
    // All records of one call share the same time, so the running number tells them apart: skip1,
    // skip2 and so on.
    JournalRecord record = NewJournalRecord(now, "skip" + std::to_string(++count), "gang");
    record.rollnum = code.rollnum;
    record.sync4 = code.sync4;
    record.sync3 = code.sync3;
    record.verdict = kVerdictSkipped;
    std::string error;
    const std::lock_guard guard(journalLock_);
    if (!AppendJournalRecord(JournalPath(settings_.cpDirectory), record, error)) {
      // Taken while journalLock_ is held, so code holding outputLock_ must never wait for
      // journalLock_, or the two could deadlock. After a failed write the loop still goes on to
      // the next code.
      const std::lock_guard output(outputLock_);
      services_.prompter.ShowMessage(StrFormat(services_.texts.Tr("警告！ 生产记录写入失败：滚码 %08X 作废未记录：%s"),
                                               code.rollnum, error.c_str()));
    }
  }
}

std::string GangTable(const std::vector<GangChipResult>& results) {
  // Starts at the width of the heading "box", so shorter labels do not push the heading out of
  // line.
  std::size_t boxWidth = 3;
  for (const GangChipResult& result : results) boxWidth = std::max(boxWidth, result.box.size());
  std::string table = StrFormat("%-*s  %-7s  %-8s  %-22s  %s\n", static_cast<int>(boxWidth), "box", "chip id", "code",
                                "verdict", "time");
  for (const GangChipResult& result : results) {
    const std::string code = result.code ? StrFormat("%08X", *result.code) : std::string("-");
    std::string verdict = result.passed ? std::string(kVerdictPassed) : kVerdictFailedAt + result.failedStep;
    // The chip does not carry a code it gave back, but the line's reader must see which code went to the next chip.
    if (result.givenBack) verdict += StrFormat(", code %08X given back", *result.givenBack);
    table += StrFormat("%-*s  %-7s  %-8s  %-22s  %.1f s\n", static_cast<int>(boxWidth), result.box.c_str(),
                       result.chipId.empty() ? "-" : result.chipId.c_str(), code.c_str(), verdict.c_str(),
                       static_cast<double>(result.durationMs) / 1000.0);
  }
  return table;
}

}  // namespace quillon
