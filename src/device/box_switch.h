#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_transport.h"

// The programmer box a window works with, chosen among the connected ones while it runs. The operations hold this
// one transport for the window's whole life; it hands every call to the chosen box's transport. With no box chosen
// (several connected and the operator has not picked one yet) nothing opens, so no operation can reach a box the
// operator did not name.
namespace quillon {

class BoxSwitch final : public HidTransport {
 public:
  // `transports[i]` reaches `boxes[i]`; `fallback` (may be nothing) stands in when no box is listed at all, so that
  // a missing box is reported as a single-box window always reported it.
  BoxSwitch(std::vector<HidDeviceInfo> boxes, std::vector<std::unique_ptr<HidTransport>> transports,
            std::unique_ptr<HidTransport> fallback);

  const std::vector<HidDeviceInfo>& Boxes() const { return boxes_; }
  std::optional<std::size_t> Chosen() const { return chosen_; }
  // True while several boxes are listed and none is chosen: every call fails until the operator picks one.
  bool ChoiceMissing() const { return !chosen_ && !transports_.empty(); }
  // Closes the box in use and works with box `index` from now on. False for an index out of range.
  [[nodiscard]] bool Choose(std::size_t index);
  // The transport of listed box `index`, for a gang that drives every box at once (while nothing else uses them).
  HidTransport& TransportOf(std::size_t index) { return *transports_.at(index); }

  std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
  bool Open(std::uint16_t vendorId, std::uint16_t productId) override;
  int Write(const std::uint8_t* data, std::size_t length) override;
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override;
  int SetNonBlocking(bool nonBlocking) override;
  std::string LastError() override;
  void Close() override;
  void Exit() override;
  std::string BoxName() const override;

 private:
  // The transport calls go to; nullptr when several boxes are listed and none is chosen.
  HidTransport* Current() const;

  std::vector<HidDeviceInfo> boxes_;
  std::vector<std::unique_ptr<HidTransport>> transports_;
  std::unique_ptr<HidTransport> fallback_;
  std::optional<std::size_t> chosen_;
};

}  // namespace quillon
