#pragma once

#include <optional>
#include <string>

#include "app/cli/cli_environment.h"
#include "device/hid_transport.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/range_fields.h"
#include "image/search_fill_view.h"
#include "operations/operation_fields.h"
#include "operations/station_configuration.h"
#include "operations/workbench.h"
#include "platform/code_page.h"
#include "platform/progress.h"
#include "platform/settings_store.h"
#include "rollnum/rollnum_view.h"

// The Workbench of one command of quillon-cli: the window's boxes as plain fields the command sets from its
// options, an image of its own, and a settings store of its own, so that a command never changes the operator's
// stored rolling-code switch. The log is written once, when FlushLog is called or the object ends: to standard
// output, or to standard error for a command whose standard output is a raw answer that scripts read.
namespace quillon::cli {

enum class LogStream { StandardOutput, StandardError };

class CliWorkbench {
 public:
  // Over `transport`, which outlives this object.
  CliWorkbench(CliEnvironment& env, HidTransport& transport, const CodePage& codePage,
               LogStream logStream = LogStream::StandardOutput, const StationConfiguration& station = {});
  // For commands that never reach the box.
  CliWorkbench(CliEnvironment& env, const CodePage& codePage);
  ~CliWorkbench() { FlushLog(); }
  CliWorkbench(const CliWorkbench&) = delete;
  CliWorkbench& operator=(const CliWorkbench&) = delete;

  Workbench& Bench() { return bench_; }
  // The CP directory of --cp DIR, or of the operator's setting without it: where --rollnum takes its codes from,
  // and where every journaled operation writes its line, rolling code or not (a folder without SiteInfo: none).
  void UseCpDirectory(const std::optional<std::string>& cpDirectoryOption);
  // Writes the log to standard output (done once).
  void FlushLog();

  // The fields the commands type into, as the operator types into the window's boxes.
  PlainRangeFields range;
  PlainOperationFields fields;
  PlainRollnumView rollnumView;
  PlainSearchFillView searchFill;

 private:
  NoBoxTransport noBox_;
  ImageBuffer image_;
  NullGridView grid_;
  NullProgress progress_;
  MemorySettingsStore settings_;
  Workbench bench_;
  LogStream logStream_;
  bool flushed_ = false;
};

// The file dialog's answer on the command line: the file named there, as a full path.
FileChooser FileNamedOnCommandLine(const std::string& argument);

}  // namespace quillon::cli
