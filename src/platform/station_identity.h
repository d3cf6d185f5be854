#pragma once

#include <string>

// Who is working: the host name of this station and the id of this process, for the production journal.
namespace quillon {

// The machine's host name (in UTF-8; on Windows the DNS host name, as `hostname` prints it); "unknown-station"
// when the system does not tell it.
std::string StationName();

// The variable that names this station in the code database where several stations share one host (two scripts, a
// script beside the window): a station name belongs to one running process at a time. Without it, the host name.
inline constexpr const char* kStationVariable = "QUILLON_STATION";

// The operating system's id of this process.
long ProcessId();

}  // namespace quillon
