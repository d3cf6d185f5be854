#include "device/block_transfer.h"

#include <algorithm>
#include <array>
#include <string>

#include "device/programmer_connection.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::uint32_t kCommitUnit = 2048;
constexpr unsigned kVerifyPauseMs = 20;

int Percent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 100;
  return static_cast<int>(std::min<std::uint64_t>(100 * done / total, 100));
}

// What the box may really have kept when the end-of-write marker was not acknowledged: whole units only, and not
// the last whole unit either, since its commit was not confirmed.
std::uint32_t CutBackToCommitted(std::uint32_t acknowledged) {
  if (acknowledged % kCommitUnit != 0) return acknowledged - acknowledged % kCommitUnit;
  return acknowledged == 0 ? 0 : acknowledged - kCommitUnit;
}

// True when the answer holds a data count one report can carry; prints why not otherwise.
bool DataCountValid(Console& console, const HidReport& answer) {
  if (answer.Count() <= kMaxChunk) return true;
  ConsolePrintf(console, "Invalid data count in answer: %u\n", answer.Count());
  return false;
}

bool Exchange(DeviceContext& context, HidReport& report) {
  return SendReport(context.transport, context.console, report) > 0 &&
         ReceiveReport(context.transport, context.console, report) == ExchangeStatus::Ok;
}

bool VerifyChunks(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count,
                  const std::optional<AddressWindow>& window) {
  for (std::uint64_t offset = 0; offset < count; offset += kMaxChunk) {
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(count - offset, kMaxChunk));
    const auto address = static_cast<std::uint32_t>(start + offset);
    HidReport data;
    BuildMemReadRequest(data, address, chunk);
    if (!Exchange(context, data)) return false;
    if (data.Count() == 0) return true;  // the box has nothing more to give
    if (!DataCountValid(context.console, data)) return false;
    // The answer that ends this read is checked against a MemRead request of its own.
    HidReport end;
    BuildMemReadRequest(end, address, kMaxChunk);
    if (ReceiveReport(context.transport, context.console, end) != ExchangeStatus::Ok) return false;

    if (const auto index = CompareAnswer(data, image, window)) {
      const std::uint32_t differing = address + *index;
      const std::string text =
          StrFormat("Verification fails!\r\n (addr | mem_data | buffer_data): %08X | %02X | %02X\r\n", differing,
                    data.bytes[kOffsetData + *index], image.ByteAt(differing));
      context.console.Print(text);
      context.prompter.ShowMessage(text);
      return false;
    }
    context.progress.SetPosition(Percent(offset, count));
    if (window) context.progress.Repaint();
    context.sleeper.SleepMs(kVerifyPauseMs);
  }
  return true;
}

bool Verify(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count,
            const std::optional<AddressWindow>& window) {
  if (image.UsedSize() == 0) {
    context.prompter.ShowMessage("There's no data in the buffer to verify.");
    return false;
  }
  if (!OpenProgrammer(context.transport)) {
    context.console.Print("unable to open device\n");
    return false;
  }
  const bool verified = VerifyChunks(context, image, start, count, window);
  CloseProgrammer(context.transport);
  if (!verified) return false;
  context.progress.SetPosition(100);
  context.console.Print("Verification succeeds!");
  return true;
}

}  // namespace

std::uint32_t WriteBlock(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count) {
  if (count == 0) {
    context.prompter.ShowMessage("The lenth of data to write can't be 0!");
    return 0;
  }
  if (image.UsedSize() == 0) {
    context.prompter.ShowMessage("No data to write.");
    return 0;
  }
  if (!OpenProgrammer(context.transport)) {
    context.console.Print("unable to open device\n");
    return 0;
  }

  std::uint32_t offset = 0;
  while (offset < count) {
    const std::uint32_t chunk = std::min(count - offset, kMaxChunk);
    std::array<std::uint8_t, kMaxChunk> bytes{};
    for (std::uint32_t i = 0; i < chunk; ++i) {
      const std::uint64_t position = std::uint64_t{start} + offset + i;
      if (position < image.Size()) bytes[i] = image.Data()[position];
    }
    HidReport report;
    BuildMemWriteRequest(report, start + offset, std::span(bytes.data(), chunk));
    if (!Exchange(context, report)) break;
    offset += chunk;
    context.progress.SetPosition(Percent(offset, count));
  }

  // The marker goes out however the loop ended; only its acknowledgement confirms the last unit.
  HidReport marker;
  BuildMemWriteRequest(marker, start + offset, {});
  if (!Exchange(context, marker)) offset = CutBackToCommitted(offset);

  CloseProgrammer(context.transport);
  return offset;
}

std::uint32_t ReadBlock(DeviceContext& context, ImageBuffer& image, std::uint32_t start, std::uint32_t count) {
  if (!OpenProgrammer(context.transport)) {
    context.console.Print("unable to open device\n");
    return 0;
  }
  HidReport report;
  BuildMemReadRequest(report, start, count);
  std::uint32_t total = 0;
  if (Exchange(context, report)) {
    while (true) {
      const std::uint32_t received = report.Count();
      if (received == 0) {
        context.progress.SetPosition(100);
        break;
      }
      if (!DataCountValid(context.console, report)) break;
      if (image.Write(report.Address(), report.bytes.data() + kOffsetData, received) != received) {
        ConsolePrintf(context.console, "Answer address %08X lies beyond the image.\n", report.Address());
        break;
      }
      total += received;
      context.progress.SetPosition(Percent(total, count));
      if (ReceiveReport(context.transport, context.console, report) != ExchangeStatus::Ok) break;
    }
  }
  CloseProgrammer(context.transport);
  return total;
}

bool VerifyBlock(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count) {
  return Verify(context, image, start, count, std::nullopt);
}

bool VerifyBlockExcept(DeviceContext& context, const ImageBuffer& image, std::uint32_t start, std::uint32_t count,
                       AddressWindow window) {
  return Verify(context, image, start, count, window);
}

std::optional<std::uint32_t> CompareAnswer(const HidReport& answer, const ImageBuffer& image,
                                           const std::optional<AddressWindow>& window) {
  const std::uint32_t count = std::min(answer.Count(), kMaxChunk);
  const std::uint32_t address = answer.Address();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t position = address + i;
    if (window && window->Contains(position)) continue;
    if (answer.bytes[kOffsetData + i] != image.ByteAt(position)) return i;
  }
  return std::nullopt;
}

}  // namespace quillon
