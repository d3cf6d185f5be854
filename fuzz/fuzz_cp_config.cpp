// The CP configuration parser over both files (input parts: CP_Config_File1.txt, SiteInfo\CP_Config_File2.txt),
// then the write-back round trip: the values read, written by WriteCpConfig and read again, come back unchanged.
#include <cstring>

#include "cpconfig/cp_config_files.h"
#include "cpconfig/cp_keys.h"
#include "fuzz_support.h"

using namespace quillon;

namespace {

// A value that holds a key's text reads back as that key's line: the files' own format cannot tell them apart.
bool HoldsKeyText(const std::string& value) {
  for (const CpKeyInfo& key : kCpKeys) {
    if (value.find(key.name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzz::FreshScratchFolder();
  const auto parts = fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  fuzz::WriteBytes(CpFile1Path(folder), parts[0]);
  fuzz::WriteBytes(CpFile2Path(folder), parts[1]);

  fuzz::QuietPrompter prompter;
  fuzz::QuietConsole console;
  fuzz::StillClock clock;
  OperationLog log(clock);
  const CodePage codePage("ISO-8859-1");
  const CpSeams io{console, log, prompter, codePage};
  CpConfig config;
  ParseCpConfig(config, folder, io);

  CpWrittenTexts texts;
  for (std::size_t k = 0; k < kCpWrittenKeyCount; ++k) {
    texts[k] = config.raw[k];
    if (HoldsKeyText(texts[k])) return 0;
  }
  const CpWriteResult written = WriteCpConfig(folder, texts, io);
  FUZZ_CHECK(written.file1Written && written.file2Written);  // every value read is one that can be written
  CpConfig again;
  ParseCpConfig(again, folder, io);
  for (std::size_t k = 0; k < kCpWrittenKeyCount; ++k) FUZZ_CHECK(again.raw[k] == config.raw[k]);
  FUZZ_CHECK(again.raw[Index(CpKey::PreviousUpdatedRollnum)] == config.raw[Index(CpKey::NextRollnum)]);
  return 0;
}
