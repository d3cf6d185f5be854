// Intel HEX loading, then a save of what was loaded and a reload: the reload must succeed and give the same image.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "image/intel_hex.h"

using namespace quillon;

namespace {

bool Load(const void* bytes, std::size_t size, ImageBuffer& buffer, Prompter& prompter, Console& console) {
  if (size == 0) return false;
  std::FILE* file = ::fmemopen(const_cast<void*>(bytes), size, "rb");
  if (file == nullptr) return false;
  const bool loaded = LoadIntelHex(file, size, buffer, {}, prompter, console);
  std::fclose(file);
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietPrompter prompter;
  fuzz::QuietConsole console;
  ImageBuffer buffer;
  if (!Load(data, size, buffer, prompter, console)) {
    FUZZ_CHECK(buffer.UsedSize() == 0);  // a failed file leaves nothing behind
    return 0;
  }
  if (buffer.UsedSize() == 0 || buffer.UsedSize() > (1U << 20)) return 0;  // large images cost time, not coverage

  char* text = nullptr;
  std::size_t textSize = 0;
  std::FILE* out = ::open_memstream(&text, &textSize);
  FUZZ_CHECK(out != nullptr);
  FUZZ_CHECK(SaveIntelHex(out, buffer, {}));
  std::fclose(out);
  ImageBuffer again;
  FUZZ_CHECK(Load(text, textSize, again, prompter, console));
  FUZZ_CHECK(again.UsedSize() == buffer.UsedSize());
  FUZZ_CHECK(std::memcmp(again.Data(), buffer.Data(), buffer.UsedSize()) == 0);
  std::free(text);
  return 0;
}
