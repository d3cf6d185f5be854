#pragma once

#include <cstdint>
#include <string>

#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/search_fill_view.h"
#include "platform/operation_log.h"
#include "image/range_fields.h"
#include "platform/prompter.h"

// The commands that work on the image buffer without touching the chip: find ("查找"), clear find ("清除查找"),
// fill ("填充"), clear buffer ("清除缓冲区") and the data overview ("数据概况").
namespace quillon {

// The search state the main window keeps for its whole life.
struct FindState {
  std::string findPattern;         // the pattern text of the last search
  std::int64_t findPosition = -1;  // the address of the last hit, or -1: the next search starts after it
};

struct BufferCommandSeams {
  ImageBuffer& buffer;
  OperationLog& log;
  Prompter& prompter;
  GridView& grid;
  RangeFields& fields;  // the typed window (start address and length) for fill and clear
  SearchFillView& view;
};

// clang-format 14 reads an enum with an attribute as a braced initialiser: the layout is kept by hand.
// clang-format off
enum class [[nodiscard]] FindOutcome {
  Found,     // "Data found at: …" logged, the hit highlighted
  NotFound,  // "Not found." logged; the next search starts at address 0
  Refused,   // the pattern is unusable; a message was shown, the search state is unchanged
  Nothing,   // empty box, or "<清除查找>" chosen (which resets the search)
};
// clang-format on

// Finds the next place, after the last hit of the same pattern, where the pattern of the find box occurs in the
// used part (bytes past the used part count as 0x00), logs it and highlights it. A changed pattern starts again at
// address 0 and removes the old highlights.
FindOutcome FindNext(const BufferCommandSeams& seams, FindState& state);

// Empties the find box and removes the highlights; the search state stays, so the same pattern continues.
void ClearFind(const BufferCommandSeams& seams);

// Sets the chosen window (the used cells when "已用单元" is checked, else the typed start and length) to the value
// of the fill box (hexadecimal, its low 8 bits; empty gives 0x00), marking the cells and growing the buffer.
// False, with a message, when a box does not hold a usable number or the window passes the 64 MiB image limit.
[[nodiscard]] bool FillBuffer(const BufferCommandSeams& seams);

// Clears the chosen window: values 0x00, cells empty; clearing the tail of the used part lowers the used size.
// False, with a message, when a box does not hold a usable number.
[[nodiscard]] bool ClearBuffer(const BufferCommandSeams& seams);

// Logs how many bits of the used part are 1 and their share in percent (0.00 for an empty buffer).
void DataOverview(const BufferCommandSeams& seams);

}  // namespace quillon
