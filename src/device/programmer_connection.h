#pragma once

#include <cstdint>

#include "device/device_seams.h"
#include "device/hid_report.h"

// One short connection per operation: open the programmer, exchange reports, close it again. Nothing stays open
// between operations, so the box may be unplugged and plugged in again between two of them.
namespace quillon {

// Opens the first device with vendor 0x0483 and product 0x5710 (no serial number). True when one opened.
[[nodiscard]] bool OpenProgrammer(HidTransport& transport);

// Closes the device and then releases everything the backend holds, so that the next open starts from scratch.
void CloseProgrammer(HidTransport& transport);

// Runs one built request as a complete connection: open, send, receive one answer, close.
// `result` (optional) is set to 0 first and, when the answer is accepted, to ReportResult of the answer.
// True when the box carried the command out. Failures print to the console; a failed or refused exchange also
// shows a message box ("执行失败！" / "拒绝执行！"); a missing box shows none. The answer stays in `report`.
[[nodiscard]] bool ExecuteCommand(DeviceSeams& seams, HidReport& report, std::uint32_t* result = nullptr);

}  // namespace quillon
