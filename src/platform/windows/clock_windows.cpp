#ifdef _WIN32

#include <windows.h>

#include "platform/clock.h"

namespace quillon {

LocalDateTime SystemClock::Now() {
  // The station's own time zone and summer time, as the taskbar clock shows them.
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  return LocalDateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace quillon

#endif  // _WIN32
