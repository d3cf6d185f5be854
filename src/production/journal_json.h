#pragma once

#include <string>

#include "production/journal_record.h"

// The journal as JSON lines for a line's manufacturing execution system: one object per record, keys in English,
// numbers as hexadecimal text exactly as the CSV holds them.
namespace quillon {

// One record as one JSON object, without a line end.
std::string JournalRecordJson(const JournalRecord& record);

}  // namespace quillon
