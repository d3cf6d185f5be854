/*
 * Turns one request into a full open, send, receive and close cycle, and reports the outcome as
 * console lines, message boxes and a bool. The same report object carries the request out and the
 * answer back, so it no longer holds the request afterwards.
 */
#include "device/programmer_connection.h"

namespace quillon {

bool OpenProgrammer(HidTransport& transport) { return transport.Open(kProgrammerVendorId, kProgrammerProductId); }

void CloseProgrammer(HidTransport& transport) {
  transport.Close();
  transport.Exit();
}

bool ExecuteCommand(DeviceSeams& seams, HidReport& report, std::uint32_t* result) {
  if (result != nullptr) *result = 0;
  if (!OpenProgrammer(seams.transport)) {
    seams.console.Print("Unable to open device\n");
    return false;
  }
  // Stays Failed when sending fails, so that no answer is awaited and the device is still closed
  // below.
  ExchangeStatus status = ExchangeStatus::Failed;
  if (SendReport(seams.transport, seams.console, report)) {
    status = ReceiveReport(seams.transport, seams.console, report);
  }
  CloseProgrammer(seams.transport);

  switch (status) {
    case ExchangeStatus::Ok:
      if (result != nullptr) *result = ReportResult(report);
      seams.console.Print("Command succeeds.\n");
      return true;
    case ExchangeStatus::Denied:
      seams.console.Print("Command is Denied!\n");
      seams.prompter.ShowMessage(seams.texts.Tr("拒绝执行！"));
      return false;
    case ExchangeStatus::Failed:
    case ExchangeStatus::NoAnswer:
      break;
  }
  seams.console.Print("Command fails.\n");
  seams.prompter.ShowMessage(seams.texts.Tr("执行失败！"));
  return false;
}

}  // namespace quillon
