#pragma once

#include <string>
#include <string_view>

// What the operator reads when the code database cannot be used: the code database's reasons are written for a log
// or a command line that stands on its own, so they name the server themselves, and the connection's own text
// (libpq's) adds the host again and hints on further lines. The station's message names the server once, before
// the reason; the reason is cut down to what happened, in one line.
namespace quillon {

// `reason` as the code database gave it, `server` as the message names it (the URL without its password).
std::string BriefDbReason(std::string_view reason, std::string_view server);

}  // namespace quillon
