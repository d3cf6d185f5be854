#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_transport.h"
#include "emulator/emulator_transport.h"

// Hand-built reports for talking to the emulated box through the plain HidTransport interface, the way the
// host's device layer does: 65-byte requests with report ID 0 first, 64-byte answers without it.
namespace quillon::testing {

using Request = std::array<std::uint8_t, 65>;
using Answer = std::array<std::uint8_t, 64>;

inline constexpr std::uint8_t kMem = 1;
inline constexpr std::uint8_t kCmd = 2;

// Answer offsets (one lower than in the host's 65-byte buffer).
inline constexpr std::size_t kAnsLength = 0;
inline constexpr std::size_t kAnsFlags = 1;
inline constexpr std::size_t kAnsCategory = 2;
inline constexpr std::size_t kAnsCommand = 3;
inline constexpr std::size_t kAnsPayload = 4;
inline constexpr std::size_t kAnsData = 12;

inline void PutBe32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

inline std::uint32_t Be32(const Answer& answer, std::size_t at) {
  return (std::uint32_t{answer[at]} << 24) | (std::uint32_t{answer[at + 1]} << 16) |
         (std::uint32_t{answer[at + 2]} << 8) | std::uint32_t{answer[at + 3]};
}

// Category, command and payload; length = 4 + payload size.
inline Request BuildRequest(std::uint8_t category, std::uint8_t command,
                            const std::vector<std::uint8_t>& payload = {}) {
  Request request{};
  request[1] = static_cast<std::uint8_t>(4 + payload.size());
  request[3] = category;
  request[4] = command;
  for (std::size_t i = 0; i < payload.size(); ++i) request[5 + i] = payload[i];
  return request;
}

inline Request MemRequest(std::uint8_t command, std::uint32_t address, std::uint32_t count,
                          const std::vector<std::uint8_t>& data = {}) {
  std::vector<std::uint8_t> payload(8);
  PutBe32(&payload[0], address);
  PutBe32(&payload[4], count);
  payload.insert(payload.end(), data.begin(), data.end());
  return BuildRequest(kMem, command, payload);
}

inline Request ReadRequest(std::uint32_t address, std::uint32_t count) { return MemRequest(0x03, address, count); }

inline Request WriteRequest(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  return MemRequest(0x04, address, static_cast<std::uint32_t>(data.size()), data);
}

inline Request EndOfWrite(std::uint32_t address) { return MemRequest(0x04, address, 0); }

inline Request EraseBlocksRequest(std::uint32_t first, std::uint32_t last) {
  return MemRequest(0x50, first, last);  // same layout: two big-endian numbers
}

// An open connection to the box of a folder.
class BoxClient {
 public:
  explicit BoxClient(const std::filesystem::path& folder) {
    std::string error;
    transport_ = MakeEmulatorTransport(folder, error);
    EXPECT_NE(transport_, nullptr) << error;
    if (transport_) opened_ = transport_->Open(kProgrammerVendorId, kProgrammerProductId);
  }
  ~BoxClient() {
    if (transport_) transport_->Close();
  }

  bool Opened() const { return opened_; }
  HidTransport& Transport() { return *transport_; }

  int Send(const Request& request) { return transport_->Write(request.data(), request.size()); }

  // The read's time-out. The host waits 30 s; the box answers at once, so the tests wait no longer than it takes
  // to see that nothing more comes (the box's silent_timeout_ms, 30 s by default, is cut short by it).
  int readTimeoutMs = 50;

  // One read as the host does it: 64 bytes. Nothing when the read returns 0 or less.
  std::optional<Answer> Receive(int* status = nullptr) {
    Answer answer{};
    const int got = transport_->ReadTimeout(answer.data(), answer.size(), readTimeoutMs);
    if (status) *status = got;
    if (got <= 0) return std::nullopt;
    EXPECT_EQ(got, 64);
    return answer;
  }

  // Sends and receives one answer; fails the test when nothing comes.
  Answer Exchange(const Request& request) {
    EXPECT_EQ(Send(request), 65);
    auto answer = Receive();
    EXPECT_TRUE(answer.has_value()) << "no answer";
    return answer.value_or(Answer{});
  }

  // A whole memory read: the data answers' bytes, in order, after checking the stream's shape (addresses
  // follow on, at most 52 bytes each, ended by a count-0 answer). Empty when the read was denied.
  std::vector<std::uint8_t> Read(std::uint32_t address, std::uint32_t count) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(Send(ReadRequest(address, count)), 65);
    for (;;) {
      auto answer = Receive();
      if (!answer) {
        ADD_FAILURE() << "read stream ended without a count-0 answer";
        return bytes;
      }
      if ((*answer)[kAnsFlags] & 1) return bytes;
      EXPECT_EQ(Be32(*answer, kAnsPayload), address + bytes.size());
      const std::uint32_t chunk = Be32(*answer, 8);
      if (chunk == 0) return bytes;
      EXPECT_LE(chunk, 52u);
      bytes.insert(bytes.end(), answer->begin() + kAnsData, answer->begin() + kAnsData + chunk);
    }
  }

  // Writes `data` in reports of at most 52 bytes, then the end-of-write marker. True when all were acknowledged.
  bool Write(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    bool ok = true;
    for (std::size_t offset = 0; offset < data.size(); offset += 52) {
      const std::size_t chunk = std::min<std::size_t>(52, data.size() - offset);
      const std::vector<std::uint8_t> part(data.begin() + static_cast<std::ptrdiff_t>(offset),
                                           data.begin() + static_cast<std::ptrdiff_t>(offset + chunk));
      const Answer answer = Exchange(WriteRequest(address + static_cast<std::uint32_t>(offset), part));
      ok = ok && (answer[kAnsFlags] & 1) == 0 && answer[kAnsCommand] == 0x04;
    }
    const Answer end = Exchange(EndOfWrite(address + static_cast<std::uint32_t>(data.size())));
    return ok && (end[kAnsFlags] & 1) == 0;
  }

 private:
  std::unique_ptr<HidTransport> transport_;
  bool opened_ = false;
};

}  // namespace quillon::testing
