#pragma once

#include "device/hid_transport.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"
#include "platform/text_catalog.h"

// The seams every device operation works through: the programmer box, the console trace, message boxes,
// the progress bar and the verify's pause. The caller owns all five; the struct only refers to them.
namespace quillon {

struct DeviceSeams {
  HidTransport& transport;
  Console& console;
  Prompter& prompter;
  ProgressSink& progress;
  Sleeper& sleeper;
  TextCatalog texts{};  // the language of the box's refusals ("拒绝执行！")
};

}  // namespace quillon
