// The CP hash verifier and generator over a CP directory built from the input. Parts: the firmware, 4-byte and
// 3-byte code-list names (cut to a short plain name: the harness must not read or write outside its folder), then
// CP_Config_File1.txt, CP_Config_File2.txt, the firmware, the two code lists and the three hash files found first.
// Whatever was there, every entry that generation calls good must verify right after.
#include "fuzz_support.h"
#include "hash/cp_hash_files.h"
#include "cpconfig/cp_config_files.h"

using namespace quillon;

namespace {

std::string PlainName(std::string_view text) {
  std::string name;
  for (const char c : text.substr(0, 12)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.') {
      name.push_back(c);
    }
  }
  return name.find("..") == std::string::npos ? name : "x";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzz::FreshScratchFolder();
  const auto parts = fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 11);
  PlainCpHashPanel panel;
  panel.checked.fill(true);
  panel.names[Index(CpHashEntry::Firmware)] = PlainName(parts[0]);
  panel.names[Index(CpHashEntry::Sync4)] = PlainName(parts[1]);
  panel.names[Index(CpHashEntry::Sync3)] = PlainName(parts[2]);
  fuzz::WriteBytes(CpFile1Path(folder), parts[3]);
  fuzz::WriteBytes(CpFile2Path(folder), parts[4]);
  const auto writeData = [&](CpHashEntry entry, std::string_view bytes) {
    const std::string& name = panel.names[Index(entry)];
    if (!name.empty() && name != ".") fuzz::WriteBytes(CpHashDataPath(folder, entry, name), bytes);
  };
  writeData(CpHashEntry::Firmware, parts[5]);
  writeData(CpHashEntry::Sync4, parts[6]);
  writeData(CpHashEntry::Sync3, parts[7]);
  for (std::size_t i = 0; i < 3; ++i) {
    const CpHashEntry entry = kCpHashEntries[i];
    const auto hashPath = CpHashFilePath(folder, entry, panel.names[Index(entry)]);
    if (hashPath && !std::filesystem::is_directory(*hashPath)) fuzz::WriteBytes(*hashPath, parts[8 + i]);
  }

  fuzz::QuietPrompter prompter;
  fuzz::StillSeconds clock;
  const CodePage codePage("ISO-8859-1");
  const CpHashSeams seams{prompter, clock, codePage};
  CpHashFlags verified = kCpHashFlagsAtStart;
  VerifyCpHashes(folder, panel, verified, seams);
  CpHashFlags generated = kCpHashFlagsAtStart;
  GenerateCpHashes(folder, panel, generated, seams);
  CpHashFlags again = kCpHashFlagsAtStart;
  VerifyCpHashes(folder, panel, again, seams);
  for (const CpHashEntry entry : kCpHashEntries) {
    if (generated[Index(entry)]) FUZZ_CHECK(again[Index(entry)]);
  }
  return 0;
}
