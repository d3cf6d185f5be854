#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/device_seams.h"
#include "device/hid_report.h"
#include "device/hid_transport.h"
#include "support/fakes.h"

// A programmer box for device tests: records every call and written report, and answers reads from a queue that
// the test fills directly or through a responder called on every write. An empty queue reads as a time-out.
namespace quillon::testing {

struct ReadStep {
  int result = 0;    // what ReadTimeout returns: 64 for an answer, 0 for a time-out, -1 for an error
  HidReport answer;  // bytes 1-64 are handed out
};

class ScriptedTransport final : public HidTransport {
 public:
  bool openSucceeds = true;
  int writeResult = 65;  // what every Write returns
  std::string lastError = "device gone";
  std::vector<std::string> calls;      // "open", "write", "read", "close", "exit" in order
  std::vector<HidReport> written;      // every report written, report ID included
  std::vector<bool> nonBlockingModes;  // every SetNonBlocking argument
  std::vector<int> readTimeouts;       // every time-out asked for
  std::deque<ReadStep> reads;
  std::function<void(ScriptedTransport&, const HidReport&)> onWrite;

  void QueueAnswer(const HidReport& answer) { reads.push_back({64, answer}); }
  void QueueTimeout() { reads.push_back({0, {}}); }
  void QueueError() { reads.push_back({-1, {}}); }

  bool Open(std::uint16_t vendorId, std::uint16_t productId) override;
  int Write(const std::uint8_t* data, std::size_t length) override;
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override;
  int SetNonBlocking(bool nonBlocking) override;
  std::string LastError() override { return lastError; }
  void Close() override { calls.emplace_back("close"); }
  void Exit() override { calls.emplace_back("exit"); }

  std::uint16_t openedVendor = 0;
  std::uint16_t openedProduct = 0;
};

// An answer of `category`/`command` with `flags` and `payload` from offset 5; length 4 + payload size.
HidReport MakeAnswer(ReportCategory category, std::uint8_t command, std::uint8_t flags,
                     std::span<const std::uint8_t> payload = {});
// The echo of a request: its category and command, `flags`, and `resultByte` at offset 5.
HidReport EchoOf(const HidReport& request, std::uint8_t flags = 0, std::uint8_t resultByte = 0);
// A data answer: Mem/MemRead, address, count = data size (or `countField` when given), then the data.
HidReport DataAnswer(std::uint32_t address, std::span<const std::uint8_t> data,
                     std::optional<std::uint32_t> countField = std::nullopt);

// A box with a memory behind it, plugged into ScriptedTransport::onWrite: MemWrite stores and is echoed, a MemRead
// is answered by data answers of up to 52 bytes and an answer with count 0, any other request by its echo.
struct MemoryBox {
  std::vector<std::uint8_t> memory;
  std::optional<int> dataWritesAnswered;  // answer only this many MemWrite data reports, then stay silent
  bool answerMarker = true;               // acknowledge the end-of-write marker
  std::vector<std::uint32_t> markerAddresses;

  void Respond(ScriptedTransport& transport, const HidReport& request);
  void AttachTo(ScriptedTransport& transport);

 private:
  int dataWrites_ = 0;
};

// The five seams of the device layer with recording fakes.
struct DeviceRig {
  ScriptedTransport transport;
  RecordingConsole console;
  ScriptedPrompter prompter;
  RecordingProgress progress;
  RecordingSleeper sleeper;
  DeviceSeams seams{transport, console, prompter, progress, sleeper};
};

}  // namespace quillon::testing
