#pragma once

#include <string>
#include <utility>

#include "device/hid_transport.h"

struct hid_device_;

// The real programmer box through hidapi (hidraw backend on Linux). Each call maps onto one hidapi call with the
// same return convention; the caller writes the full 65-byte report with report ID 0 first.
namespace quillon {

class HidapiTransport final : public HidTransport {
 public:
  HidapiTransport() = default;
  // Bound to one box: Open opens the device at `path` (hid_open_path) instead of the first with the ids.
  explicit HidapiTransport(std::string path) : path_(std::move(path)) {}
  ~HidapiTransport() override;
  HidapiTransport(const HidapiTransport&) = delete;
  HidapiTransport& operator=(const HidapiTransport&) = delete;

  std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override;  // hid_enumerate
  bool Open(std::uint16_t vendorId, std::uint16_t productId) override;              // hid_open_path, or hid_open
  int Write(const std::uint8_t* data, std::size_t length) override;                 // hid_write
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override;  // hid_read_timeout
  int SetNonBlocking(bool nonBlocking) override;                                    // hid_set_nonblocking
  std::string LastError() override;                                                 // hid_error, as UTF-8
  void Close() override;                                                            // hid_close
  void Exit() override;                                                             // hid_exit
  std::string BoxName() const override { return boxName_; }                         // hid_get_device_info's path

 private:
  std::string path_;
  hid_device_* device_ = nullptr;
  std::string boxName_;
};

}  // namespace quillon
