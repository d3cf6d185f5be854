#pragma once

#include <string>
#include <string_view>

// Text that came from outside this program (a database, another station) on its way to a terminal, a log or a
// report. A control character would act instead of showing: ESC starts an escape sequence that recolours or clears
// the operator's terminal, a line end forges a line that looks like the program's own. Each such byte is shown as
// \xNN; a backslash is doubled so that a real "\x1B" in a name stays told apart from an escaped ESC. Valid UTF-8
// (Chinese station names) passes as it is; a byte that is not part of valid UTF-8 is shown as \xNN too.
namespace quillon {

[[nodiscard]] std::string PrintableText(std::string_view text);

}  // namespace quillon
