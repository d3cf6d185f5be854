#ifdef _WIN32

#include <windows.h>

#include <string>

#include "platform/station_identity.h"
#include "platform/windows/utf16.h"

namespace quillon {

std::string StationName() {
  // The DNS host name keeps the case and the characters an administrator gave the station; the NetBIOS name
  // would be cut to 15 upper-case characters.
  DWORD length = 0;
  ::GetComputerNameExW(ComputerNameDnsHostname, nullptr, &length);
  if (length == 0) return "unknown-station";
  std::wstring name(length, L'\0');
  if (!::GetComputerNameExW(ComputerNameDnsHostname, name.data(), &length) || length == 0) return "unknown-station";
  name.resize(length);
  std::string utf8 = WideToUtf8(name);
  return utf8.empty() ? std::string("unknown-station") : utf8;
}

long ProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

}  // namespace quillon

#endif  // _WIN32
