/*
 * Carries the transport calls to hidapi through one device handle and converts its wide texts to
 * UTF-8. Open sets the handle, Close clears it, and while it is null reads, writes and mode
 * changes return -1 without reaching hidapi. The box name is recorded by a successful Open and
 * outlives Close, so it can still be asked for afterwards.
 */
#include "device/hidapi_transport.h"

#include <hidapi/hidapi.h>

#include <cwchar>

namespace quillon {

namespace {

// hidapi's texts are wide strings (UTF-32 on Linux, UTF-16 on Windows); the core's text is UTF-8.
std::string WideToUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr) return out;
  for (; *text != 0; ++text) {
    auto code = static_cast<std::uint32_t>(*text);
    // Joins a surrogate pair where wchar_t has 16 bits: D83D DE00 becomes 0x1F600. Looking at
    // text[1] stays inside the string, because the current unit is not the terminator.
    if (sizeof(wchar_t) == 2 && code >= 0xD800 && code <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint32_t>(text[1]) - 0xDC00);
      ++text;
    }
    // A lone surrogate or a value beyond Unicode has no valid UTF-8 form, so the replacement
    // character U+FFFD takes its place.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace

HidapiTransport::~HidapiTransport() { Close(); }

std::vector<HidDeviceInfo> HidapiTransport::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
  std::vector<HidDeviceInfo> devices;
  hid_device_info* const list = hid_enumerate(vendorId, productId);
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    // The texts are copied because the list is freed below. A null path becomes empty, since a
    // std::string must not be made from a null pointer.
    devices.push_back(
        {info->path != nullptr ? info->path : "", WideToUtf8(info->serial_number), WideToUtf8(info->product_string)});
  }
  hid_free_enumeration(list);
  return devices;
}

bool HidapiTransport::Open(std::uint16_t vendorId, std::uint16_t productId) {
  // Releases an earlier handle first, which would otherwise be lost when `device_` is overwritten.
  Close();
  device_ = path_.empty() ? hid_open(vendorId, productId, nullptr) : hid_open_path(path_.c_str());
  if (device_ == nullptr) return false;
  // If hidapi gives no path, the name from an earlier open stays.
  if (const hid_device_info* info = hid_get_device_info(device_); info != nullptr && info->path != nullptr) {
    boxName_ = info->path;
  }
  return true;
}

int HidapiTransport::Write(const std::uint8_t* data, std::size_t length) {
  return device_ == nullptr ? -1 : hid_write(device_, data, length);
}

int HidapiTransport::ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) {
  return device_ == nullptr ? -1 : hid_read_timeout(device_, data, length, timeoutMs);
}

int HidapiTransport::SetNonBlocking(bool nonBlocking) {
  return device_ == nullptr ? -1 : hid_set_nonblocking(device_, nonBlocking ? 1 : 0);
}

// With no device open, hid_error(nullptr) tells why the last open or enumeration failed.
std::string HidapiTransport::LastError() { return WideToUtf8(hid_error(device_)); }

void HidapiTransport::Close() {
  if (device_ != nullptr) hid_close(device_);
  // Cleared so that a second Close, such as the destructor's, does not close the same handle
  // twice.
  device_ = nullptr;
}

// Leaves `device_` as it is, so an open device has to be closed before this call.
void HidapiTransport::Exit() { hid_exit(); }

}  // namespace quillon
