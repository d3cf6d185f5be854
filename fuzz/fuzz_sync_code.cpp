// The RF sync-code reader: the first four input bytes are the rolling code (little-endian), the rest the file.
// A code is returned only from a file whose first line is 6 or 8 characters long.
#include <cstring>

#include "fuzz_support.h"
#include "rollnum/sync_code_files.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t rollnum = 0;
  std::memcpy(&rollnum, data, 4);
  const std::filesystem::path file = fuzz::FreshScratchFolder() / "codes.txt";
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
  fuzz::WriteBytes(file, text);
  fuzz::QuietPrompter prompter;
  const std::uint32_t code = ReadSyncCode(file, rollnum, prompter);
  if (code == 0) {
    FUZZ_CHECK(prompter.messages >= 1);  // every failure is told
    return 0;
  }
  const std::string_view readable = text.substr(0, text.find('\x1A'));  // the text ends at the end-of-file mark
  std::string_view first = readable.substr(0, readable.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  FUZZ_CHECK(first.size() == 6 || first.size() == 8);
  return 0;
}
