#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/hid_report.h"
#include "emulator/emulator_transport.h"
#include "operations/device_operations.h"
#include "support/forwarding_transport.h"
#include "support/rollnum_fixture.h"
#include "support/temp_dir.h"

namespace quillon {

// The emulated box with every request the host wrote kept, so tests can tell what was sent.
class RecordingTransport final : public testing::ForwardingTransport {
 public:
  using ForwardingTransport::ForwardingTransport;

  struct Request {
    std::uint8_t category = 0;
    std::uint8_t command = 0;
    HidReport report;
  };
  std::vector<Request> requests;

  int Write(const std::uint8_t* data, std::size_t length) override {
    Request request;
    std::copy_n(data, std::min(length, kReportSize), request.report.bytes.begin());
    request.category = request.report.Category();
    request.command = request.report.Command();
    requests.push_back(request);
    return ForwardingTransport::Write(data, length);
  }

  // The requests of one category and command, in order.
  std::vector<HidReport> Sent(ReportCategory category, std::uint8_t command) const {
    std::vector<HidReport> found;
    for (const Request& request : requests) {
      if (request.report.Is(category, command)) found.push_back(request.report);
    }
    return found;
  }
  std::vector<HidReport> Sent(MemCommand command) const {
    return Sent(ReportCategory::Mem, static_cast<std::uint8_t>(command));
  }
  std::vector<HidReport> Sent(CmdCommand command) const {
    return Sent(ReportCategory::Cmd, static_cast<std::uint8_t>(command));
  }
};

inline constexpr const char* kTs = "2016-03-02 09:05:03:  ";

// The window's device operations: the Workbench of the rolling-code tests (a CP directory in `dir`, made on demand)
// over an emulated box in a folder of its own, with one log, console and prompter for everything.
class OperationsFixture : public RollnumFixture {
 protected:
  testing::TempDir boxDir;
  RecordingTransport* box = nullptr;  // plugged into `boxSlot`
  DeviceOperations* ops = nullptr;    // the Workbench's, once UseBox connected the box

  // Writes emulator.ini (read once, here) and connects the box. A silent box keeps the host waiting no time.
  void UseBox(const std::string& ini = "") {
    boxDir.WriteFile("emulator.ini", "silent_timeout_ms = 0\n" + ini);
    std::string error;
    auto emulator = MakeEmulatorTransport(boxDir.Path(), error);
    ASSERT_TRUE(emulator) << error;
    auto recording = std::make_unique<RecordingTransport>(std::move(emulator));
    box = recording.get();
    boxSlot.Plug(std::move(recording));
    ops = &bench.Device();
  }

  // The chip's cells as the box keeps them (saved at the end of every connection).
  std::string ChipMemory() const { return testing::TempDir::ReadFile(boxDir.Path() / "memory.bin"); }
  std::string ChipBytes(std::uint32_t address, std::uint32_t count) const {
    return ChipMemory().substr(address, count);
  }
  // Puts bytes into the chip's cells directly (the box reads them again at its next connection).
  void SetChipBytes(std::uint32_t address, const std::string& bytes) {
    std::string memory = ChipMemory();
    memory.replace(address, bytes.size(), bytes);
    boxDir.WriteFile("memory.bin", memory);
  }

  // Loads `count` bytes of a counting pattern from address 0 into the image.
  void LoadPattern(std::uint32_t count, std::uint8_t seed = 1) {
    std::vector<std::uint8_t> bytes(count);
    for (std::uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    image.Clear();
    image.Write(0, bytes.data(), count);
  }
  std::string ImageBytes(std::uint32_t address, std::uint32_t count) const {
    std::string bytes;
    for (std::uint32_t i = 0; i < count; ++i) bytes += static_cast<char>(image.ByteAt(address + i));
    return bytes;
  }
  // One write transfer as the box received it: the data reports' bytes from the first report's address on, and
  // the address of its end-of-write marker.
  struct Transfer {
    std::uint32_t start = 0;
    std::string bytes;
    std::uint32_t markerAddress = 0;
  };
  std::vector<Transfer> Transfers() const {
    std::vector<Transfer> transfers;
    bool open = false;
    for (const HidReport& report : box->Sent(MemCommand::MemWrite)) {
      if (!open) transfers.push_back(Transfer{report.Address(), {}, 0});
      open = report.Count() != 0;
      if (!open) {
        transfers.back().markerAddress = report.Address();
        continue;
      }
      transfers.back().bytes.append(reinterpret_cast<const char*>(&report.bytes[kOffsetData]), report.Count());
    }
    return transfers;
  }

  // Sets the range fields as the operator types them.
  void SetRange(const std::string& start, const std::string& length, bool hex = false) {
    range.startText = start;
    range.lengthText = length;
    range.lengthHex = hex;
  }
  // Rolling-code burning on over a CP directory with `codes` sync codes per file.
  void RollnumOn(std::size_t codes = 7) {
    MakeCpDirectory(codes);
    TurnOn();
    ASSERT_TRUE(engine.RollnumEnabled()) << log.Text();
  }
  static std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) bytes += static_cast<char>(value);
    return bytes;
  }
};

}  // namespace quillon
