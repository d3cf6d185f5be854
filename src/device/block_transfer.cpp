#include "device/block_transfer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "device/programmer_connection.h"
#include "platform/progress.h"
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

// One write report sent and its answer taken; a report that cannot be sent has no answer either.
ExchangeStatus Exchange(DeviceSeams& seams, HidReport& report) {
  if (!SendReport(seams.transport, seams.console, report)) return ExchangeStatus::NoAnswer;
  return ReceiveReport(seams.transport, seams.console, report);
}

// How one MemRead on the open connection ended.
enum class StreamEnd {
  Complete,  // every byte asked for arrived, in order, and then the end answer
  Stopped,   // the caller's handler stopped it (a difference, or an image that cannot take the bytes)
  Denied,    // the box refused the request
  Failed,    // no answer, a wrong answer, or answers that do not continue the range exactly
};

struct StreamResult {
  StreamEnd end = StreamEnd::Failed;
  std::uint32_t received = 0;  // data bytes accepted before the read ended
};

// Sends one MemRead request for [start, start + count) and takes its answers. Only what was asked for is accepted:
// every data answer must carry the address right after the previous one, a count of 1 to 52 that stays inside the
// range and a length that agrees with it; the end answer (count 0) must come after the whole range and not before.
// Anything else ends the read as Failed with a console line that says what arrived. `onData` gets every accepted
// data answer and returns false to stop the read.
StreamResult StreamRead(DeviceSeams& seams, std::uint32_t start, std::uint32_t count,
                        const std::function<bool(const HidReport&)>& onData) {
  HidReport report;
  static_cast<void>(BuildMemReadRequest(report, start, count));  // a request without data always fits
  StreamResult result;
  if (!SendReport(seams.transport, seams.console, report)) return result;
  while (true) {
    const ExchangeStatus status = ReceiveReport(seams.transport, seams.console, report);
    if (status == ExchangeStatus::Denied && result.received == 0) result.end = StreamEnd::Denied;
    if (status != ExchangeStatus::Ok) return result;
    const auto expected = static_cast<std::uint32_t>(start + result.received);
    const std::uint32_t remaining = count - result.received;
    const std::uint32_t answered = report.Count();
    if (answered == 0) {
      if (remaining == 0) {
        result.end = StreamEnd::Complete;
        return result;
      }
      ConsolePrintf(seams.console, "Read fails at %08X: the box ended the read after %u of %u bytes.\n", expected,
                    result.received, count);
      return result;
    }
    if (remaining == 0) {
      ConsolePrintf(seams.console,
                    "Read fails at %08X: the box answered address %08X, count %u after the whole range.\n", expected,
                    report.Address(), answered);
      return result;
    }
    const std::uint32_t most = std::min(remaining, kMaxChunk);
    if (report.Address() != expected || answered > most || report.Length() != kOffsetData - 1 + answered) {
      ConsolePrintf(seams.console,
                    "Read fails at %08X: the box answered address %08X, count %u, length %u; expected address %08X, "
                    "count 1 to %u.\n",
                    expected, report.Address(), answered, report.Length(), expected, most);
      return result;
    }
    result.received += answered;
    if (!onData(report)) {
      result.end = StreamEnd::Stopped;
      return result;
    }
  }
}

bool VerifyChunks(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start, std::uint32_t count,
                  const std::optional<AddressWindow>& window) {
  for (std::uint64_t offset = 0; offset < count; offset += kMaxChunk) {
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(count - offset, kMaxChunk));
    const auto address = static_cast<std::uint32_t>(start + offset);
    // The box may answer a chunk in several data answers; each is compared as it arrives.
    const auto compare = [&](const HidReport& data) {
      const auto index = CompareAnswer(data, image, window);
      if (!index) return true;
      const std::uint32_t differing = data.Address() + *index;
      const std::string text =
          StrFormat("Verification fails!\r\n (addr | mem_data | buffer_data): %08X | %02X | %02X\r\n", differing,
                    data.bytes[kOffsetData + *index], image.ByteAt(differing));
      seams.console.Print(text);
      seams.prompter.ShowMessage(text);
      return false;
    };
    if (StreamRead(seams, address, chunk, compare).end != StreamEnd::Complete) return false;
    seams.progress.SetPosition(Percent(offset, count));
    if (window) seams.progress.Repaint();
    seams.sleeper.SleepMs(kVerifyPauseMs);
  }
  return true;
}

bool Verify(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start, std::uint32_t count,
            const std::optional<AddressWindow>& window) {
  if (image.UsedSize() == 0) {
    seams.prompter.ShowMessage("There's no data in the buffer to verify.");
    return false;
  }
  if (!OpenProgrammer(seams.transport)) {
    seams.console.Print("unable to open device\n");
    return false;
  }
  const bool verified = VerifyChunks(seams, image, start, count, window);
  CloseProgrammer(seams.transport);
  if (!verified) return false;
  seams.progress.SetPosition(100);
  seams.console.Print("Verification succeeds!");
  return true;
}

}  // namespace

std::uint32_t WriteBlock(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start, std::uint32_t count) {
  return WriteBlockReporting(seams, image, start, count).written;
}

BlockWrite WriteBlockReporting(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start, std::uint32_t count) {
  BlockWrite result;
  if (count == 0) {
    seams.prompter.ShowMessage("The lenth of data to write can't be 0!");
    return result;
  }
  if (image.UsedSize() == 0) {
    seams.prompter.ShowMessage("No data to write.");
    return result;
  }
  if (!OpenProgrammer(seams.transport)) {
    seams.console.Print("unable to open device\n");
    result.boxLost = true;
    return result;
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
    static_cast<void>(BuildMemWriteRequest(report, start + offset, std::span(bytes.data(), chunk)));  // chunk <= 52
    const ExchangeStatus status = Exchange(seams, report);
    if (status != ExchangeStatus::Ok) {
      result.boxLost = status == ExchangeStatus::NoAnswer;
      break;
    }
    offset += chunk;
    seams.progress.SetPosition(Percent(offset, count));
  }
  result.acknowledged = offset;

  // The marker goes out however the loop ended; only its acknowledgement confirms the last unit.
  HidReport marker;
  static_cast<void>(BuildMemWriteRequest(marker, start + offset, {}));  // no data: always fits
  const ExchangeStatus markerStatus = Exchange(seams, marker);
  if (markerStatus != ExchangeStatus::Ok) offset = CutBackToCommitted(offset);
  if (markerStatus == ExchangeStatus::NoAnswer) result.boxLost = true;

  CloseProgrammer(seams.transport);
  result.written = offset;
  return result;
}

std::uint32_t ReadBlock(DeviceSeams& seams, ImageBuffer& image, std::uint32_t start, std::uint32_t count,
                        bool* complete) {
  if (complete != nullptr) *complete = false;
  if (!OpenProgrammer(seams.transport)) {
    seams.console.Print("unable to open device\n");
    return 0;
  }
  std::uint32_t stored = 0;
  const auto store = [&](const HidReport& data) {
    if (image.Write(data.Address(), data.bytes.data() + kOffsetData, data.Count()) != data.Count()) {
      ConsolePrintf(seams.console, "Answer address %08X lies beyond the image.\n", data.Address());
      return false;
    }
    stored += data.Count();
    seams.progress.SetPosition(Percent(stored, count));
    return true;
  };
  if (StreamRead(seams, start, count, store).end == StreamEnd::Complete) {
    seams.progress.SetPosition(100);
    if (complete != nullptr) *complete = true;
  }
  CloseProgrammer(seams.transport);
  return stored;
}

ChipRead ReadChip(DeviceSeams& seams, std::uint32_t start, std::uint32_t count) {
  ChipRead read;
  if (!OpenProgrammer(seams.transport)) {
    seams.console.Print("unable to open device\n");
    return read;
  }
  read.bytes.reserve(count);
  const auto keep = [&](const HidReport& data) {
    read.bytes.insert(read.bytes.end(), data.bytes.begin() + kOffsetData,
                      data.bytes.begin() + kOffsetData + data.Count());
    seams.progress.SetPosition(Percent(read.bytes.size(), count));
    return true;
  };
  const StreamResult result = StreamRead(seams, start, count, keep);
  CloseProgrammer(seams.transport);
  switch (result.end) {
    case StreamEnd::Complete:
      read.outcome = ChipReadOutcome::Complete;
      seams.progress.SetPosition(100);
      break;
    case StreamEnd::Denied:
      read.outcome = ChipReadOutcome::Denied;
      break;
    default:
      read.outcome = ChipReadOutcome::Failed;
      break;
  }
  return read;
}

ChipRead ReadChipQuietly(DeviceSeams& seams, std::uint32_t start, std::uint32_t count) {
  NullProgress quietBar;
  DeviceSeams quiet{seams.transport, seams.console, seams.prompter, quietBar, seams.sleeper};
  return ReadChip(quiet, start, count);
}

bool VerifyBlock(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start, std::uint32_t count) {
  return Verify(seams, image, start, count, std::nullopt);
}

bool VerifyBlockExcept(DeviceSeams& seams, const ImageBuffer& image, std::uint32_t start, std::uint32_t count,
                       AddressWindow window) {
  return Verify(seams, image, start, count, window);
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
