// HEXBIN loading: the streaming reader must agree with the line rules (SplitHexBinLine and ReadHexBinToken over each
// whole line) on every input, and a save of what was loaded must reload to the same image.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "image/hexbin_file.h"

using namespace quillon;

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The file cut into whole lines and tokens: the values, or nothing when some token is not a value.
std::optional<std::vector<std::uint8_t>> ByWholeLines(std::string_view text) {
  std::vector<std::uint8_t> values;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool allWhite = true;
    for (const char c : line) allWhite = allWhite && IsWhiteSpace(c);
    if (allWhite) continue;
    for (const std::string_view token : SplitHexBinLine(line)) {
      const auto value = ReadHexBinToken(token);
      if (!value) return std::nullopt;
      values.push_back(*value);
    }
  }
  return values;
}

std::optional<std::uint32_t> Load(const void* bytes, std::size_t size, ImageBuffer& buffer, Prompter& prompter) {
  std::FILE* file = ::fmemopen(const_cast<void*>(bytes), size, "rb");
  if (file == nullptr) return std::nullopt;
  const auto loaded = LoadHexBin(file, size, buffer, {}, prompter);
  std::fclose(file);
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::QuietPrompter prompter;
  ImageBuffer buffer;
  const auto loaded = Load(data, size, buffer, prompter);
  const auto expected = ByWholeLines(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(loaded.has_value() == expected.has_value());
  if (!loaded) {
    FUZZ_CHECK(buffer.UsedSize() == 0 && prompter.messages == 1);
    return 0;
  }
  FUZZ_CHECK(*loaded == expected->size() && buffer.UsedSize() == *loaded);
  FUZZ_CHECK(expected->empty() || std::memcmp(buffer.Data(), expected->data(), expected->size()) == 0);
  if (*loaded == 0) return 0;

  const std::string text = SaveHexBin(buffer);
  ImageBuffer again;
  const auto reloaded = Load(text.data(), text.size(), again, prompter);
  FUZZ_CHECK(reloaded && *reloaded == *loaded);
  FUZZ_CHECK(std::memcmp(again.Data(), buffer.Data(), *loaded) == 0);
  return 0;
}
