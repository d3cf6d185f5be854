#pragma once

#include <optional>
#include <string>

// Standard output carries a command's result (a digest, a journal export, the operation log): a write that did not
// reach it (a full disk, a reader that went away) must fail the command, not pass unnoticed behind exit status 0.
// The C stream keeps a failure once it happened, so one check at the end covers every write made on the way.
namespace quillon {

// A write to a pipe whose reader has gone then fails (EPIPE) and is reported like any other failed write, instead
// of ending the program by a signal, perhaps in the middle of a burn. Called once at start-up.
void IgnoreBrokenPipeSignal();

// Flushes standard output. Nothing when every write to it since the start reached it; otherwise why one did not
// ("No space left on device").
[[nodiscard]] std::optional<std::string> StandardOutputFailure();

}  // namespace quillon
