/*
 * Stands in for the programmer's HID connection so that device code can run without hardware.
 * Write records a report and hands it to the onWrite responder, which may queue answers;
 * ReadTimeout then takes them from the queue in order. MemoryBox is such a responder, with a
 * growing memory behind it, and the free functions build the answers it and the tests queue.
 */
#include "scripted_transport.h"

#include <algorithm>
#include <cstring>

namespace quillon::testing {

bool ScriptedTransport::Open(std::uint16_t vendorId, std::uint16_t productId) {
  calls.emplace_back("open");
  openedVendor = vendorId;
  openedProduct = productId;
  return openSucceeds;
}

int ScriptedTransport::Write(const std::uint8_t* data, std::size_t length) {
  calls.emplace_back("write");
  HidReport report;
  std::memcpy(report.bytes.data(), data, std::min(length, kReportSize));
  written.push_back(report);
  // The report is recorded before the responder runs, and both happen even when writeResult makes
  // the send look failed.
  if (onWrite) onWrite(*this, report);
  return writeResult;
}

int ScriptedTransport::ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) {
  calls.emplace_back("read");
  readTimeouts.push_back(timeoutMs);
  if (reads.empty()) return 0;
  // Copied, because pop_front destroys the queue's own element.
  const ReadStep step = reads.front();
  reads.pop_front();
  // A short read hands over only the bytes it returns, as hidapi does.
  if (step.result > 0) {
    // Starts at byte 1, as the report ID is not part of what a read delivers. The smallest of the
    // caller's buffer, the 64-byte body and the scripted result limits the copy.
    std::memcpy(data, step.answer.bytes.data() + 1,
                std::min({length, kReportBodySize, static_cast<std::size_t>(step.result)}));
  }
  return step.result;
}

int ScriptedTransport::SetNonBlocking(bool nonBlocking) {
  nonBlockingModes.push_back(nonBlocking);
  return 0;
}

// The 4 covers length, flags, category and command. The caller keeps the payload within 60 bytes,
// the room between offset 5 and the end of the report.
HidReport MakeAnswer(ReportCategory category, std::uint8_t command, std::uint8_t flags,
                     std::span<const std::uint8_t> payload) {
  HidReport answer;
  answer.bytes[kOffsetLength] = static_cast<std::uint8_t>(4 + payload.size());
  answer.bytes[kOffsetFlags] = flags;
  answer.bytes[kOffsetCategory] = static_cast<std::uint8_t>(category);
  answer.bytes[kOffsetCommand] = command;
  std::copy(payload.begin(), payload.end(), answer.bytes.begin() + kOffsetPayload);
  return answer;
}

// Keeps the request's length, address, count and data. The result byte lands on the top byte of
// the address, so the default 0 leaves addresses below 0x1000000 as they were.
HidReport EchoOf(const HidReport& request, std::uint8_t flags, std::uint8_t resultByte) {
  HidReport answer = request;
  answer.bytes[0] = 0;
  answer.bytes[kOffsetFlags] = flags;
  answer.bytes[kOffsetPayload] = resultByte;
  return answer;
}

// A countField that differs from the data size builds an answer whose count contradicts its
// contents.
HidReport DataAnswer(std::uint32_t address, std::span<const std::uint8_t> data,
                     std::optional<std::uint32_t> countField) {
  HidReport answer;
  answer.bytes[kOffsetLength] = static_cast<std::uint8_t>(12 + std::min<std::size_t>(data.size(), kMaxChunk));
  answer.bytes[kOffsetCategory] = static_cast<std::uint8_t>(ReportCategory::Mem);
  answer.bytes[kOffsetCommand] = static_cast<std::uint8_t>(MemCommand::MemRead);
  PutBigEndian32(answer.bytes.data() + kOffsetAddress, address);
  PutBigEndian32(answer.bytes.data() + kOffsetCount, countField.value_or(static_cast<std::uint32_t>(data.size())));
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), kMaxChunk), answer.bytes.begin() + kOffsetData);
  return answer;
}

void MemoryBox::Respond(ScriptedTransport& transport, const HidReport& request) {
  // A new request abandons the answers of an earlier one that the host stopped reading (a verify that found a
  // difference), as closing a real connection does.
  transport.reads.clear();
  if (request.Is(ReportCategory::Mem, static_cast<std::uint8_t>(MemCommand::MemWrite))) {
    const std::uint32_t address = request.Address();
    const std::uint32_t count = request.Count();
    if (count == 0) {
      markerAddresses.push_back(address);
      if (answerMarker) transport.QueueAnswer(EchoOf(request));
      return;
    }
    // Checked before storing, so a report past the limit leaves the memory unchanged; with a limit
    // of 2 the third data write gets no answer.
    if (dataWritesAnswered && dataWrites_ >= *dataWritesAnswered) return;
    ++dataWrites_;
    if (memory.size() < address + count) memory.resize(address + count, 0);
    std::copy_n(request.bytes.begin() + kOffsetData, count, memory.begin() + address);
    transport.QueueAnswer(EchoOf(request));
    return;
  }
  if (request.Is(ReportCategory::Mem, static_cast<std::uint8_t>(MemCommand::MemRead))) {
    // The end is cut to the stored memory: with 100 bytes held, a read of 120 from address 0
    // yields 52, 48 and then the count-0 answer at address 100.
    const std::uint32_t end =
        std::min<std::uint32_t>(request.Address() + request.Count(), static_cast<std::uint32_t>(memory.size()));
    std::uint32_t address = request.Address();
    while (address < end) {
      const std::uint32_t chunk = std::min(end - address, kMaxChunk);
      transport.QueueAnswer(DataAnswer(address, std::span(memory.data() + address, chunk)));
      address += chunk;
    }
    transport.QueueAnswer(DataAnswer(address, {}));
    return;
  }
  transport.QueueAnswer(EchoOf(request));
}

void MemoryBox::AttachTo(ScriptedTransport& transport) {
  // The lambda keeps a pointer to this box, so the box must stay in place for as long as the
  // transport may be written to.
  transport.onWrite = [this](ScriptedTransport& target, const HidReport& request) { Respond(target, request); };
}

}  // namespace quillon::testing
