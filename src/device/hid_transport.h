#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The seam between the device link and a programmer box: the real box through hidapi, or the emulated box.
// It mirrors the few hidapi calls the tool needs, with the same return conventions.
namespace quillon {

inline constexpr std::uint16_t kProgrammerVendorId = 0x0483;
inline constexpr std::uint16_t kProgrammerProductId = 0x5710;

// One connected device as hid_enumerate lists it: the path opens exactly this device; the serial number and the
// product string are UTF-8 (empty when the device reports none).
struct HidDeviceInfo {
  std::string path;
  std::string serialNumber;
  std::string product;
};

class HidTransport {
 public:
  virtual ~HidTransport() = default;

  // Every connected device with these ids, in the order the backend lists them (hid_enumerate). Empty when there
  // is none or the backend cannot tell.
  virtual std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
    static_cast<void>(vendorId);
    static_cast<void>(productId);
    return {};
  }
  // Opens the device this transport is bound to (see the implementation), else the first with these ids. True
  // when one opened.
  [[nodiscard]] virtual bool Open(std::uint16_t vendorId, std::uint16_t productId) = 0;
  // Writes one output report: `length` bytes, report ID 0 first. Returns the number of bytes written
  // (at least `length` means success; some platforms pad the report), or -1 on error.
  [[nodiscard]] virtual int Write(const std::uint8_t* data, std::size_t length) = 0;
  // Reads one input report (without report ID) into `data`, waiting at most `timeoutMs` milliseconds.
  // Returns the number of bytes read, 0 when nothing arrived in time, -1 on error (the device was unplugged).
  [[nodiscard]] virtual int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
  // Switches between non-blocking (true) and blocking (false) reads. Returns 0 on success, -1 on error.
  virtual int SetNonBlocking(bool nonBlocking) = 0;
  // Text describing the last error of the open device (empty when there is none).
  virtual std::string LastError() = 0;
  // Closes the open device; harmless when none is open.
  virtual void Close() = 0;
  // Releases everything the backend holds, so that the next Open starts from scratch.
  virtual void Exit() = 0;
  // Names the box for records such as the production journal: the device path of the real box opened last, the
  // folder of an emulated one. Empty when nothing tells it (no box was opened yet).
  virtual std::string BoxName() const { return {}; }
};

// The transport of a front end whose commands never reach a box (the command line's image and rolling-code
// commands): nothing opens, and every call fails as hidapi fails without a device.
class NoBoxTransport final : public HidTransport {
 public:
  bool Open(std::uint16_t, std::uint16_t) override { return false; }
  int Write(const std::uint8_t*, std::size_t) override { return -1; }
  int ReadTimeout(std::uint8_t*, std::size_t, int) override { return -1; }
  int SetNonBlocking(bool) override { return -1; }
  std::string LastError() override { return "no programmer box"; }
  void Close() override {}
  void Exit() override {}
};

}  // namespace quillon
