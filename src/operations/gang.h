#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "operations/gang_types.h"
#include "operations/station_configuration.h"
#include "rollnum/code_source.h"

// Gang programming: several programmer boxes on one PC, each burning its own chip at the same time. Every box has
// a Workbench of its own (workbench.h: log, rolling-code engine, device operations, over the box's own image and
// fields) and runs the automatic sequence on its own thread; the boxes share only the code source and the
// production journal (appended under one lock). A box that fails, stops answering or is unplugged fails its own
// chip; the others go on.
namespace quillon {

class GangStation;

class Gang;

// A gang, or why the source of its codes could not be opened (`error`, for the operator).
struct [[nodiscard]] GangOpening {
  std::unique_ptr<Gang> gang;
  std::string error;
};

class Gang {
 public:
  // The boxes' codes come from `codes` (a source the front end lends, say); nullptr: from the CP files.
  Gang(const std::vector<GangBox>& boxes, const GangServices& services, std::unique_ptr<CodeSource> codes = nullptr);
  // A gang whose boxes share the code source `station` names (code_source_factory.h).
  [[nodiscard]] static GangOpening Open(const std::vector<GangBox>& boxes, const GangServices& services,
                                        const StationConfiguration& station);
  ~Gang();
  Gang(const Gang&) = delete;
  Gang& operator=(const Gang&) = delete;

  // Opens the image on every box (or copies the image held) and, with rolling codes, reads the CP configuration.
  // False, with the reason in `refusal`, when there is no image or it cannot be opened, or rolling-code burning
  // cannot be on; then nothing was sent.
  bool Prepare(const GangSettings& settings, std::string& refusal);
  // One chip per box, every box on its own thread; returns when all have ended, with one result per box. Given-back
  // codes that no chip took are journaled as skipped.
  std::vector<GangChipResult> RunCycle(const GangListener& listener);

  std::size_t Size() const { return stations_.size(); }
  const std::string& Label(std::size_t box) const;
  // The operation log of one box, as its pane shows it.
  const std::string& LogText(std::size_t box) const;
  CodeSource& Codes() { return *codes_; }

 private:
  void JournalSkipped(const std::vector<RollnumRecord>& left);

  GangServices services_;
  std::mutex outputLock_;
  std::mutex questionLock_;
  std::mutex journalLock_;
  std::unique_ptr<CodeSource> codes_;
  std::vector<std::unique_ptr<GangStation>> stations_;
  GangSettings settings_;
};

// The final table: box, chip id, code, verdict, time; one line per box after a header, columns separated by two
// blanks.
std::string GangTable(const std::vector<GangChipResult>& results);

}  // namespace quillon
