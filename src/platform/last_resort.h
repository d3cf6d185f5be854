#pragma once

#include <exception>

// The last resort of a program: an exception that escapes a thread of its own (a gang's box), a function that must
// not throw, or the window's event loop ends the process through std::terminate, which aborts with status 134 and
// no word of what went wrong. With the handler installed it prints "PROGRAM: internal error: WHAT" on standard
// error and ends with status 1, the status of a failed run. main installs it first thing.
namespace quillon {

// Prints the message for the exception being handled (if any) and ends the process with status 1.
[[noreturn]] void ReportTerminationAndExit(const char* program);

// std::set_terminate takes a plain function, so the program's name travels as a template argument rather than
// through a variable: `static constexpr char kProgram[] = "quillon-cli"; InstallLastResortHandler<kProgram>();`
template <const char* Program>
void InstallLastResortHandler() {
  std::set_terminate([] { ReportTerminationAndExit(Program); });
}

}  // namespace quillon
