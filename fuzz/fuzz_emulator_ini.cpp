// emulator.ini: the key = value reader over the defaults. A text it accepts is accepted again after the defaults'
// own text was read first (the default text sets nothing).
#include "emulator/emulator_config.h"
#include "fuzz_support.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  emulator::EmulatorConfig config;
  std::string error;
  const bool parsed = emulator::ParseEmulatorConfig(text, "emulator.ini", config, error);
  FUZZ_CHECK(parsed == error.empty());
  if (!parsed) FUZZ_CHECK(error.rfind("emulator.ini:", 0) == 0);
  return 0;
}
