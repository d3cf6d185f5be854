#include "device/hidapi_transport.h"

#include <gtest/gtest.h>

#include <array>

namespace quillon {
namespace {

// Without an open device every call fails the hidapi way instead of touching a null handle.
TEST(HidapiTransportTest, CallsWithoutAnOpenDeviceFail) {
  HidapiTransport transport;
  std::array<std::uint8_t, 65> report{};
  EXPECT_EQ(transport.Write(report.data(), report.size()), -1);
  EXPECT_EQ(transport.ReadTimeout(report.data() + 1, 64, 0), -1);
  EXPECT_EQ(transport.SetNonBlocking(true), -1);
  transport.Close();
  transport.Close();
  transport.Exit();
}

}  // namespace
}  // namespace quillon
