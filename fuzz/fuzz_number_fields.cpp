// The number fields the operator types and the CP files hold: ParseUnsigned32 in every radix, ParseHex32 with its
// messages, the CP files' automatic radix. A number that reads Ok prints back to the same value.
#include <cstdio>

#include "platform/number_reader.h"
#include "fuzz_support.h"
#include "platform/number_reader.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int radix : {10, 16}) {
    const ParsedNumber parsed = ParseUnsigned32(text, radix);
    if (!parsed.Ok()) continue;
    char printed[16];
    std::snprintf(printed, sizeof printed, radix == 10 ? "%u" : "%X", parsed.value);
    const ParsedNumber back = ParseUnsigned32(printed, radix);
    FUZZ_CHECK(back.Ok() && back.value == parsed.value);
  }
  fuzz::QuietPrompter prompter;
  const std::uint32_t hex = ParseHex32(text, prompter);
  FUZZ_CHECK(prompter.messages <= 1);
  if (prompter.messages == 1) FUZZ_CHECK(hex == 0);
  const int radix = NextRollnumRadixOf(text);
  FUZZ_CHECK(radix == 8 || radix == 10 || radix == 16);
  (void)ConvertCpNumber(text, 0);
  (void)ConvertCpNumber(text, 10);
  (void)ConvertCpNumber(text, 16);
  return 0;
}
