#include "device/programmer_connection.h"

namespace quillon {

bool OpenProgrammer(HidTransport& transport) { return transport.Open(kProgrammerVendorId, kProgrammerProductId); }

void CloseProgrammer(HidTransport& transport) {
  transport.Close();
  transport.Exit();
}

bool ExecuteCommand(DeviceContext& context, HidReport& report, std::uint32_t* result) {
  if (result != nullptr) *result = 0;
  if (!OpenProgrammer(context.transport)) {
    context.console.Print("Unable to open device\n");
    return false;
  }
  ExchangeStatus status = ExchangeStatus::Failed;
  if (SendReport(context.transport, context.console, report) > 0) {
    status = ReceiveReport(context.transport, context.console, report);
  }
  CloseProgrammer(context.transport);

  switch (status) {
    case ExchangeStatus::Ok:
      if (result != nullptr) *result = ReportResult(report);
      context.console.Print("Command succeeds.\n");
      return true;
    case ExchangeStatus::Denied:
      context.console.Print("Command is Denied!\n");
      context.prompter.ShowMessage("拒绝执行！");
      return false;
    case ExchangeStatus::Failed:
      break;
  }
  context.console.Print("Command fails.\n");
  context.prompter.ShowMessage("执行失败！");
  return false;
}

}  // namespace quillon
