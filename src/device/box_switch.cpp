/*
 * Forwards transport calls to one of several owned transports, selected by an optional index that
 * all methods share. The target is looked up anew on each call, so a new choice takes effect at
 * once, but the newly chosen transport still has to be opened. Enumerate alone bypasses the target
 * and answers from the list given at construction.
 */
#include "device/box_switch.h"

namespace quillon {

namespace {
constexpr const char* kNoBoxChosen = "no programmer box is chosen";
}

BoxSwitch::BoxSwitch(std::vector<HidDeviceInfo> boxes, std::vector<std::unique_ptr<HidTransport>> transports,
                     std::unique_ptr<HidTransport> fallback)
    : boxes_(std::move(boxes)), transports_(std::move(transports)), fallback_(std::move(fallback)) {
  // Both sizes must be 1: one listed box without a transport leaves the choice empty, and calls go
  // to the fallback.
  if (boxes_.size() == 1 && transports_.size() == 1) chosen_ = 0;
}

bool BoxSwitch::Choose(std::size_t index) {
  if (index >= transports_.size()) return false;
  // The close comes before the index changes, because afterwards Current() would give the new box
  // and the old one would stay open.
  if (HidTransport* current = Current()) current->Close();
  chosen_ = index;
  return true;
}

HidTransport* BoxSwitch::Current() const {
  // With two transports and no choice this gives nullptr, never the fallback.
  if (chosen_) return transports_[*chosen_].get();
  if (transports_.empty()) return fallback_.get();
  return nullptr;
}

std::vector<HidDeviceInfo> BoxSwitch::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
  static_cast<void>(vendorId);
  static_cast<void>(productId);
  return boxes_;
}

bool BoxSwitch::Open(std::uint16_t vendorId, std::uint16_t productId) {
  HidTransport* current = Current();
  return current != nullptr && current->Open(vendorId, productId);
}

int BoxSwitch::Write(const std::uint8_t* data, std::size_t length) {
  HidTransport* current = Current();
  return current == nullptr ? -1 : current->Write(data, length);
}

int BoxSwitch::ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) {
  HidTransport* current = Current();
  return current == nullptr ? -1 : current->ReadTimeout(data, length, timeoutMs);
}

int BoxSwitch::SetNonBlocking(bool nonBlocking) {
  HidTransport* current = Current();
  return current == nullptr ? -1 : current->SetNonBlocking(nonBlocking);
}

std::string BoxSwitch::LastError() {
  HidTransport* current = Current();
  return current == nullptr ? kNoBoxChosen : current->LastError();
}

void BoxSwitch::Close() {
  if (HidTransport* current = Current()) current->Close();
}

void BoxSwitch::Exit() {
  if (HidTransport* current = Current()) current->Exit();
}

std::string BoxSwitch::BoxName() const {
  HidTransport* current = Current();
  return current == nullptr ? std::string() : current->BoxName();
}

}  // namespace quillon
