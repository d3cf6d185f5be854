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

#include "device/hid_transport.h"
#include "image/image_buffer.h"
#include "operations/station_configuration.h"
#include "operations/writability_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"
#include "platform/text_catalog.h"
#include "production/station_tally.h"
#include "rollnum/code_source.h"

// Gang programming: several programmer boxes on one PC, each burning its own chip at the same time. Every box has
// a Workbench of its own (workbench.h: log, rolling-code engine, device operations, over the box's own image and
// fields) and runs the automatic sequence on its own thread; the boxes share only the code source and the
// production journal (appended under one lock). A box that fails, stops answering or is unplugged fails its own
// chip; the others go on.
namespace quillon {

class GangStation;

// One box of the gang: how tables and logs name it, and the transport that reaches it (owned by the caller, used
// by this box's thread only).
struct GangBox {
  std::string label;
  HidTransport& transport;
};

// What the front end supplies once for every box.
struct GangServices {
  Clock& clock;
  Sleeper& sleeper;
  Console& console;     // console trace lines, each prefixed with "[box] "
  Prompter& prompter;   // message boxes and questions, each prefixed with "[box] "; it answers the questions
  TextCatalog texts{};  // the language of every box's log and messages
};

// An image held in memory, burnt as it stands: the main window's, with its range fields.
struct GangImage {
  ImageBuffer buffer;
  std::string startText = "0000";  // the range fields, as the operator left them
  std::string lengthText;
  bool lengthHex = false;
};

struct GangSettings {
  std::filesystem::path image;            // opened on every box as "打开文件" opens it, unless it is empty
  std::shared_ptr<const GangImage> held;  // burnt when `image` is empty
  std::optional<std::string> chipEntry;   // the chip-type entry every box selects before its chip
  bool rollnum = false;                   // every chip stamps a code from the CP directory
  std::filesystem::path cpDirectory;
  std::optional<std::string> codePage;  // of the CP files; the locale's when nothing
  UncheckedBurn unchecked = UncheckedBurn::Refuse;
};

enum class GangChipState { Idle, Running, Passed, Failed };

struct GangChipResult {
  std::string box;
  std::string chipId;                 // 4 hexadecimal digits, empty when the box did not tell it
  std::optional<std::uint32_t> code;  // the rolling code the chip carries (a code given back is not on it)
  // The code this chip took and gave back (its record never reached the chip, or its record area reads blank): the
  // next chip that asks receives it.
  std::optional<std::uint32_t> givenBack;
  bool passed = false;
  std::string failedStep;  // the step that failed: "chip type", "chip id" or a journal step name
  std::uint64_t durationMs = 0;
  ChipCount counted = ChipCount::None;  // how the chip counts in the station's tally
};

// Called on the box's own thread; a window hands them over to its own thread.
struct GangListener {
  std::function<void(std::size_t box, int percent)> progress;
  std::function<void(std::size_t box, std::size_t tailCount, std::string_view text)> log;
  std::function<void(std::size_t box, const GangChipResult& result)> finished;
};

// What the boxes of one gang take turns at.
struct GangLocks {
  std::mutex& output;    // one console line or message box at a time
  std::mutex& question;  // one question to the operator at a time
  std::mutex& journal;   // one journal append at a time
};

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
