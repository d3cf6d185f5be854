#include "platform/last_resort.h"

#include <cstdio>
#include <cstdlib>

namespace quillon {

void ReportTerminationAndExit(const char* program) {
  const char* what = "std::terminate was called without an exception";
  if (const std::exception_ptr failure = std::current_exception()) {
    what = "an exception of unknown type";
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
      what = exception.what();
    } catch (...) {
    }
  }
  std::fprintf(stderr, "%s: internal error: %s\n", program, what);
  std::fflush(stderr);
  // Not exit(): other threads may still run, and the static objects they use must not be destroyed under them.
  std::_Exit(1);
}

}  // namespace quillon
