#pragma once

#include <vector>

#include "codedb/code_store_types.h"
#include "production/journal_check.h"
#include "production/journal_record.h"

// The code database read as the production journal, so that `journal check` proves the same promise from it and
// `journal export --json` gives a line's systems the same objects as from a station's CSV file.
//
// Each reservation becomes the lines a station writes for it: a "reserved" line, and, once the chip ended, the
// final line with its steps (passed: record, verify and record-verify ok; failed: the record sent and the step that
// failed; given back: the verify failed and the code went back). A reservation still reserved, or interrupted, has
// no final line: the journal check lists it among the interrupted, skipped codes.
namespace quillon {

std::vector<JournalRecord> LedgerJournal(const std::vector<ReservationRow>& rows);

// The range as the check reads CP_Config_File2.txt. A used-up range ending at FFFFFFFF wraps its next code to 0,
// as the file would.
CodeRangeState LedgerRangeState(const CodeRange& range);

}  // namespace quillon
