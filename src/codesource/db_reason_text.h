#pragma once

#include <string>
#include <string_view>

#include "platform/text_catalog.h"

// What the operator reads when the code database cannot be used: the code database's reasons are written for a log
// or a command line that stands on its own, so they name the server themselves, and the connection's own text
// (libpq's) adds the host again and hints on further lines. The station's message names the server once, before
// the reason; the reason is cut down to what happened, in one line.
namespace quillon {

// `reason` as the code database gave it, `server` as the message names it (the URL without its password); the few
// words that say what happened are in the operator's language, the cause (the system's own words) as it came.
std::string BriefDbReason(std::string_view reason, std::string_view server, const TextCatalog& texts);

}  // namespace quillon
