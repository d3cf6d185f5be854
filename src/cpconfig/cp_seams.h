#pragma once

#include "platform/operation_log.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/prompter.h"

// The outputs the CP configuration and the rolling-code files report to: the console (English traces of what was
// read and written), the operator's log (warnings about unreadable files), message boxes, and the 8-bit code page
// the files are written in.
namespace quillon {

struct CpSeams {
  Console& console;
  OperationLog& log;
  Prompter& prompter;
  const CodePage& codePage;
};

}  // namespace quillon
