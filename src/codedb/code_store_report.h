#pragma once

#include <string>

#include "codedb/code_store_types.h"

// The text `quillon-cli db status` prints.
namespace quillon {

// The server (without password), the schema version, the range, its next code and record address, the given-back
// codes waiting, and one line per station with its count in every state.
std::string FormatCodeStoreStatus(const std::string& server, const CodeStoreStatus& status);

}  // namespace quillon
