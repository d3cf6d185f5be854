#include "platform/standard_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace quillon {

void IgnoreBrokenPipeSignal() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

std::optional<std::string> StandardOutputFailure() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int reason = errno;
  if (flushed && std::ferror(stdout) == 0) return std::nullopt;
  // A write that failed earlier leaves the stream's error mark but perhaps not its reason.
  return reason != 0 ? std::string(std::strerror(reason)) : std::string("a write to it failed");
}

}  // namespace quillon
