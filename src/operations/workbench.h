#pragma once

#include <memory>
#include <string>

#include "device/hid_transport.h"
#include "image/buffer_commands.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/image_file_commands.h"
#include "image/range_fields.h"
#include "image/search_fill_view.h"
#include "operations/code_source_factory.h"
#include "operations/device_operations.h"
#include "operations/operation_fields.h"
#include "operations/station_configuration.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/operation_log.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"
#include "platform/text_catalog.h"
#include "rollnum/rollnum_engine.h"
#include "rollnum/rollnum_view.h"

// Everything one programmer box is worked with, wired once: the operation log, the code page of the CP files and
// the firmware text, the rolling-code engine, the search state of the find box, the device operations and the
// image file and buffer commands. A front end (the window, quillon-cli, a test) builds one Workbench per box from
// the seams it supplies and starts operations through it; it never wires the core's objects itself.
//
// Lifetime: the front end owns everything named in WorkbenchSeams and keeps it alive while the Workbench lives.
// The Workbench owns the rest, and the references it hands out (Log(), Rollnum(), Device()) live as long as it does.
//
// Several Workbenches may live in one process, one per box, each driven from a thread of its own. A Workbench holds
// no static state, and its operations touch only what it owns and its own seams, so two of them share nothing
// except what their front end hands both. Only the clock and the settings store may be handed to several
// Workbenches, and then they must bear calls from several threads. Every other seam (transport, console, prompter,
// progress, sleeper, image and views) belongs to one Workbench. Two Workbenches that work from one CP directory
// share it through its lock (rollnum_engine.h), as two stations do. One Workbench runs one operation at a time.
namespace quillon {

// What a front end builds a Workbench from.
struct WorkbenchSeams {
  // The box and where its operations report: console trace, message boxes, progress bar, pauses.
  HidTransport& transport;
  Console& console;
  Prompter& prompter;
  ProgressSink& progress;
  Sleeper& sleeper;
  // The image the operations burn, read and verify, and the views over it and over the operator's fields.
  ImageBuffer& image;
  GridView& grid;
  RangeFields& range;          // start address, length, "Hex"
  OperationFields& fields;     // skip window, erase range, chip-type list
  RollnumView& rollnumView;    // the rolling-code group
  SearchFillView& searchFill;  // the find and fill boxes, "已用单元"
  // May be shared by several Workbenches.
  Clock& clock;             // the log's time stamps and the journal's times
  SettingsStore& settings;  // "CPConfigFilePath" and "EnableRollnum"
  // The 8-bit code page of the CP files and the firmware text (copied).
  CodePage codePage;
  // The language of the log lines and messages (never of the files written); Chinese unless a front end chose.
  TextCatalog texts{};
  // The station this box works for (copied): its CP directory, when given, is the engine's from the start; its code
  // source is opened by UseStationCodeSource.
  StationConfiguration station{};
};

// What an image load does to the rolling code shown: the window reads the CP files again when burning is on (a new
// image has no record of this chip yet); a command line that has just read them keeps what it read.
enum class RollnumOnLoad { Keep, Refresh };

class Workbench {
 public:
  explicit Workbench(const WorkbenchSeams& seams);
  // The objects inside refer to each other and to the Workbench's members: it stays where it was built.
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  // The operator's log of this box (its listener, if any, is the front end's: the window's pane).
  OperationLog& Log() { return log_; }
  const OperationLog& Log() const { return log_; }
  const CodePage& FileCodePage() const { return seams_.codePage; }
  // The operator's texts in the chosen language.
  const TextCatalog& Texts() const { return log_.Texts(); }
  // The CP directory, the CP configuration and the code the next chip receives.
  RollnumEngine& Rollnum() { return rollnum_; }
  // The device operations with what they keep between runs: lastOk, the chip type, the tally.
  DeviceOperations& Device() { return device_; }
  // The station as its front end configured it, with the CP directory and the language this box works with now.
  StationConfiguration Station() const;
  // Burns take their codes from the station's code source (code_source_factory.h), which this Workbench owns. One
  // box on the CP files needs none: its engine reserves from them itself, holding the CP directory for the whole
  // chip. With `followSwitch` (a window's station), only burns with rolling-code burning on stamp a code from it.
  // False, with the reason in `error` for the operator, when the source cannot be opened.
  [[nodiscard]] bool UseStationCodeSource(bool followSwitch, std::string& error);
  // The source UseStationCodeSource opened; nullptr before, and for one box on the CP files.
  CodeSource* Codes() { return codes_.get(); }

  // The pattern of the last search and its last hit.
  const FindState& Find() const { return find_; }

  // "打开文件" with the file `choose` names (image_file_commands.h).
  FileCommandResult OpenImage(const FileChooser& choose, RollnumOnLoad onLoad);
  // "另存文件" into the file `choose` names.
  FileCommandResult SaveImage(const FileChooser& choose);
  // "查找", "清除查找", "填充", "清除缓冲区" and "数据概况" over the image and the views (buffer_commands.h).
  FindOutcome FindNext();
  void ClearFind();
  bool FillBuffer();
  bool ClearBuffer();
  void DataOverview();

 private:
  ImageCommandSeams FileSeams();
  BufferCommandSeams BufferSeams();

  WorkbenchSeams seams_;
  OperationLog log_;
  RollnumEngine rollnum_;
  FindState find_;
  std::unique_ptr<CodeSource> codes_;  // before device_, which points at it
  DeviceOperations device_;
};

}  // namespace quillon
