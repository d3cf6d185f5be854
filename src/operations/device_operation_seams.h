#pragma once

#include "device/device_seams.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/range_fields.h"
#include "operations/operation_fields.h"
#include "platform/code_page.h"
#include "platform/operation_log.h"
#include "rollnum/rollnum_engine.h"

// What the device operations of one box work on; the front end owns every part and keeps it alive.
namespace quillon {

struct DeviceOperationSeams {
  DeviceSeams device;  // the box, console, message boxes, progress bar and pauses
  OperationLog& log;
  ImageBuffer& image;
  GridView& grid;
  RangeFields& range;       // start address, length, "Hex"
  OperationFields& fields;  // skip window, erase range, chip-type list
  RollnumEngine& rollnum;
  const CodePage& codePage;  // the programmer's firmware text is "ANSI"
};

}  // namespace quillon
