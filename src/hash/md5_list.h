#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/seconds_clock.h"
#include "platform/text_target.h"
#include "platform/code_page.h"
#include "platform/prompter.h"

// MD5 list files (".md5"): one DigestText per unit of a data file, each followed by CR LF, nothing else, so a list
// of N units is exactly 34 x N bytes. The units are the 256-byte blocks of a binary file (the last one 1 to 256
// bytes) or the lines of a text file. A later check then tells not only that the data changed but where.
//
// A run either writes the list from the data (Generate) or checks the data against an existing list (Verify).
// It shows at most one message (through the Prompter, as a box with an OK button), its progress and outcome in the
// status target ("X, 0s", "√, 2s", "100%, 1s"), and returns the number of units when it succeeded, 0 otherwise.
// A list read back accepts CR LF and LF line ends and upper- or lowercase digits; nothing else is tolerated.
namespace quillon {

enum class ListMode { Generate, Verify };

// Where a run reports, and what it times itself with.
struct ListRunSeams {
  TextTarget& status;   // progress and outcome texts, replaced and painted at once
  Prompter& prompter;   // the run's message, if any
  SecondsClock& clock;  // elapsed seconds in the status texts
  CodePage ansi{};      // code page of text data files: shows a mismatching line in the message
};

// Block list over a binary data file. Returns the number of 256-byte blocks when the run succeeded, 0 when the
// data file or the list cannot be opened or created, a block differs, the list has lines too few or too many, a
// read or write fails, or the data file is empty. Generate creates the list's folder with its parents first.
std::uint32_t RunBlockList(const std::filesystem::path& dataPath, const std::filesystem::path& listPath, ListMode mode,
                           const ListRunSeams& seams);

// Line list over a text data file: one unit per line without its line end (LF or CR LF); an empty line is a unit,
// a line end at the very end of the file starts none. A line's digest is that of its stored bytes, which for the
// ASCII files guarded this way is its ANSI form. Returns the number of lines when the run succeeded, 0 otherwise;
// an empty data file returns 0 at once, with no status text and no message.
std::uint32_t RunLineList(const std::filesystem::path& dataPath, const std::filesystem::path& listPath, ListMode mode,
                          const ListRunSeams& seams);

}  // namespace quillon
