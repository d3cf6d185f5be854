// quillon: the desktop window of the tool.

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "app/quillon_app.h"
#include "app/window_arguments.h"
#include "build_version.h"
#include "platform/command_line.h"
#include "platform/durable_file.h"
#include "platform/last_resort.h"
#include "platform/standard_output.h"

namespace {

// --help and --version print to standard output: a text that did not reach it fails the run.
int AfterPrinting() {
  if (const std::optional<std::string> failure = quillon::StandardOutputFailure()) {
    std::fprintf(stderr, "quillon: the standard output could not be written: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}

int RunWindow(int argc, char** argv) {
  // The command line is read before the application object exists: that one needs a display, and help, the
  // version and usage errors must not.
  // UTF-8 from the platform's reading: on Windows `argv` is in the ANSI code page, where a Chinese path is question
  // marks. The program's name comes first, as the parser expects.
  QStringList arguments{QString::fromLocal8Bit(argc > 0 ? argv[0] : "quillon")};
  for (const std::string& argument : quillon::CommandLineArguments(argc, argv)) {
    arguments.push_back(QString::fromStdString(argument));
  }
  const quillon::WindowCommandLine line = quillon::ParseWindowCommandLine(arguments);
  switch (line.action) {
    case quillon::WindowCommandLine::Action::Help:
      std::fputs(quillon::WindowHelpText().c_str(), stdout);
      return AfterPrinting();
    case quillon::WindowCommandLine::Action::Version:
      std::printf("Quillon %s\n", quillon::kVersionText);
      return AfterPrinting();
    case quillon::WindowCommandLine::Action::UsageError:
      std::fprintf(stderr, "quillon: %s (quillon --help lists the options)\n", line.error.c_str());
      return 2;
    case quillon::WindowCommandLine::Action::Run:
      break;
  }
#ifndef _WIN32
  // Without any display Qt would end the program with a signal. A picture needs none: it is drawn offscreen. Windows
  // always has its desktop to draw on.
  const bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
  const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!platformChosen && !display) {
    if (!line.arguments.screenshot) {
      std::fprintf(stderr,
                   "quillon: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); quillon-cli runs the "
                   "same operations without one\n");
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
#endif
  quillon::CQuillonApp app(argc, argv);
  return app.Run(line.arguments);
}

}  // namespace

int main(int argc, char** argv) {
  static constexpr char kProgram[] = "quillon";
  quillon::InstallLastResortHandler<kProgram>();
  // A save that reaches the file size limit must fail and be reported, not end the program half-way.
  quillon::IgnoreFileSizeLimitSignal();
  try {
    return RunWindow(argc, argv);
  } catch (const std::exception& failure) {
    // The last resort: arguments are refused where they are read; one that was not still ends with a message and
    // status 1, never with an abort.
    std::fprintf(stderr, "quillon: %s\n", failure.what());
    return 1;
  }
}
