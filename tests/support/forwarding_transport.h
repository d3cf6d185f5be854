#pragma once

#include <memory>
#include <string>
#include <utility>

#include "device/hid_transport.h"

// A transport that hands every call to the one it wraps, for test decorators that watch or hook a few calls of the
// emulated box and leave the rest as they are. One made without a box forwards to NoBoxTransport until a box is
// plugged in, so a fixture can build its Workbench before each test chooses its box.
namespace quillon::testing {

class ForwardingTransport : public HidTransport {
 public:
  ForwardingTransport() : inner_(std::make_unique<NoBoxTransport>()) {}
  explicit ForwardingTransport(std::unique_ptr<HidTransport> inner) : inner_(std::move(inner)) {}

  // Every later call goes to `inner`.
  void Plug(std::unique_ptr<HidTransport> inner) { inner_ = std::move(inner); }

  bool Open(std::uint16_t vendorId, std::uint16_t productId) override { return inner_->Open(vendorId, productId); }
  int Write(const std::uint8_t* data, std::size_t length) override { return inner_->Write(data, length); }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    return inner_->ReadTimeout(data, length, timeoutMs);
  }
  int SetNonBlocking(bool nonBlocking) override { return inner_->SetNonBlocking(nonBlocking); }
  std::string LastError() override { return inner_->LastError(); }
  void Close() override { inner_->Close(); }
  void Exit() override { inner_->Exit(); }
  std::string BoxName() const override { return inner_->BoxName(); }

 private:
  std::unique_ptr<HidTransport> inner_;
};

}  // namespace quillon::testing
